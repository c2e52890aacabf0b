#include "slide/grphhelp.h"

#include <vector>

#include "common/screen/grphhelp.h"
#include "platform/bgi/graphics.h"
#include "slide/program.h"

namespace slide {

int Gmouse_Present = 0;

namespace {

using Line = dosprog::GraphicsHelpLine;

constexpr char kHitKey[] = "   >>> Hit any key to continue <<<";

std::vector<Line> Lines(int form, bool mouse) {
  std::vector<Line> lines;
  auto steps = [&](int y, std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      lines.push_back({y, t});
      y += 9;
    }
  };
  switch (form) {
    case 1:
      lines.push_back({10, "Key          Function"});
      lines.push_back({23, "-----------  --------------------------"});
      steps(32, {"Up Arrow     Pan up one half screen", "Down Arrow   Pan down one half scrren",
                 "Left Arrow   Pan left one half screen", "Right Arrow  Pan right one half screen",
                 "Keypad +     Zoom in", "Keypad -     Zoom out", "Home         Upper left corner",
                 "End          Lower left corner", "PgUp         Upper right corner",
                 "PgDn         Lower right corner", "Ins          Center", "Del          Restore initial view",
                 "Return       Leave display mode", "*            Dump image to printer"});
      if (mouse) {
        lines.push_back({158, "Left Button  Zoom Window"});
        lines.push_back({167, "Right Button Pan"});
      }
      lines.push_back({mouse ? 185 : 167, kHitKey});
      break;
    case 2:
      lines.push_back({10, "Lanternbox is generating a drawing on "});
      steps(19, {"on the screen.  You can abort this", "process by hitting the ESC key after",
                 "exiting this screen.  Otherwise, when", "the drawing completes, you may hit the",
                 "help key again for the available", "options."});
      if (mouse) {
        lines.push_back({82, "Your mouse will be active on the"});
        lines.push_back({91, "graphics screen."});
      }
      lines.push_back({mouse ? 118 : 91, kHitKey});
      break;
    default:
      lines.push_back({10, "Lanternbox is browsing a slide library"});
      lines.push_back({19, "You may use the following keys:"});
      steps(37, {"Up Arrow     Ahead one slide", "Down Arrow   Back one slide", "PgUp         Ahead ten slides",
                 "PgDn         Back ten slides", "Home         First slide", "End          Last slide",
                 "Return       Return to menu", "*            Dump image to printer",
                 "Any other    Ahead one slide"});
      lines.push_back({136, kHitKey});
      break;
  }
  return lines;
}

int Limited(int colour, int maxcolor) { return colour > maxcolor ? 15 : colour; }

}  // namespace

void Graphics_Help(int form) {
  const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy();
  const bool mouse = Gmouse_Present != 0;
  dosprog::GraphicsHelpBox box;
  box.top = maxy <= 200 ? 10 : maxy / 4;
  box.bottom = box.top + 180;
  if (mouse) {
    box.bottom = box.top + 189;
    box.top -= 10;
  }
  box.left = maxx / 2 - 175;
  box.right = box.left + 350;
  const int maxcolor = bgi::getmaxcolor();
  box.fill = 0;
  box.frame = Limited(prog.MenuGraphicsColor, maxcolor);
  box.title = Limited(prog.BoldTextColor, maxcolor);
  box.text = Limited(prog.NormalTextColor, maxcolor);
  box.lines = Lines(form, mouse);
  dosprog::Show_graphics_help(box);
}

}  // namespace slide
