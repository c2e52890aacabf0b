#include "plot/screen/grphhelp.h"

#include <initializer_list>
#include <vector>

#include "common/screen/grphhelp.h"
#include "common/windows/pickcols.h"
#include "platform/bgi/graphics.h"
#include "plot/core/settings.h"

namespace plot {

int Gmouse_Present = 0;

namespace {

using Line = dosprog::GraphicsHelpLine;

// Lines 9 pixels apart from `y`.
void Steps(std::vector<Line>& lines, int y, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    lines.push_back({y, t});
    y += 9;
  }
}

std::vector<Line> Lines(int page, bool mouse) {
  std::vector<Line> lines;
  if (page == 1) {
    lines.push_back({10, "Key          Function"});
    lines.push_back({23, "-----------  --------------------------"});
    Steps(lines, 32,
          {"Up Arrow     Pan up one half screen", "Down Arrow   Pan down one half scrren",
           "Left Arrow   Pan left one half screen", "Right Arrow  Pan right one half screen",
           "Keypad +     Zoom in", "Keypad -     Zoom out", "Home         Upper left corner",
           "End          Lower left corner", "PgUp         Upper right corner", "PgDn         Lower right corner",
           "Ins          Center", "Del          Restore initial view", "BackSpace    Restore previous view",
           "Return       Leave display mode", "*            Dump image to printer", "P            Make zoomed plot",
           "D            Make zoomed DXF"});
    if (mouse) {
      lines.push_back({185, "Left Button  Zoom Window"});
      lines.push_back({194, "Right Button Pan"});
    }
    return lines;
  }
  lines.push_back({10, "Quillrun is generating a drawing on "});
  Steps(lines, 19,
        {"on the screen.  You can abort this", "process by hitting the ESC key after",
         "exiting this screen.  Otherwise, when", "the drawing completes, you may hit the",
         "help key again for the available", "options."});
  if (mouse) {
    lines.push_back({82, "Your mouse will be active on the"});
    lines.push_back({91, "graphics screen."});
  }
  lines.push_back({mouse ? 118 : 91, "   >>> Hit any key to continue <<<"});
  return lines;
}

int Limited(int colour, int maxcolor) { return colour > maxcolor ? 15 : colour; }

}  // namespace

void Graphics_Help(int page) {
  const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy(), maxcolor = bgi::getmaxcolor();
  const bool mouse = Gmouse_Present != 0;
  const Settings s;
  dosprog::GraphicsHelpBox box;
  box.left = maxx / 2 - 175;
  box.top = maxy > 200 ? maxy / 4 : 5;
  box.right = box.left + 350;
  box.bottom = box.top + 190;
  if (mouse) {
    box.top -= 10;
    box.bottom += 9;
  }
  // The setting holds a colour-list position, like the pens: the box takes
  // the colour the screen was cleared to.
  const int fill = dosprog::Color_number(s.GraphicsBackground());
  box.fill = fill > maxcolor ? 0 : fill;
  box.frame = Limited(s.MenuGraphicsColor(), maxcolor);
  box.title = Limited(s.BoldTextColor(), maxcolor);
  box.text = Limited(s.NormalTextColor(), maxcolor);
  box.lines = Lines(page, mouse);
  dosprog::Show_graphics_help(box);
}

}  // namespace plot
