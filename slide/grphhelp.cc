#include "slide/grphhelp.h"

#include <vector>

#include "common/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/program.h"

namespace slide {

int Gmouse_Present = 0;

namespace {

struct Line {
  int y;
  const char* text;
};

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
  using namespace bgi;
  const int maxx = getmaxx(), maxy = getmaxy();
  const bool mouse = Gmouse_Present != 0;
  int top = maxy <= 200 ? 10 : maxy / 4;
  int bottom = top + 180;
  if (mouse) {
    bottom = top + 189;
    top -= 10;
  }
  const int left = maxx / 2 - 175, right = left + 350;

  const int saved_x = getx(), saved_y = gety(), saved_colour = getcolor();
  linesettingstype saved_line;
  getlinesettings(&saved_line);
  fillsettingstype saved_fill;
  getfillsettings(&saved_fill);

  std::vector<unsigned char> under(imagesize(left, top, right, bottom));
  getimage(left, top, right, bottom, under.data());

  const int maxcolor = getmaxcolor();
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 0);
  bar(left, top, right, bottom);
  setcolor(Limited(prog.MenuGraphicsColor, maxcolor));
  rectangle(left + 1, top + 4, right - 1, bottom - 1);
  setfillstyle(SOLID_FILL, 0);
  bar(maxx / 2 - 20, top + 4, maxx / 2 + 18, top + 6);
  setcolor(Limited(prog.BoldTextColor, maxcolor));
  outtextxy(maxx / 2 - 17, top, "Help");
  setcolor(Limited(prog.NormalTextColor, maxcolor));
  for (const Line& l : Lines(form, mouse)) outtextxy(left + 20, top + l.y, l.text);

  Get_One_Char();

  putimage(left, top, under.data(), COPY_PUT);
  setlinestyle(saved_line.linestyle, saved_line.upattern, saved_line.thickness);
  setfillstyle(saved_fill.pattern, saved_fill.color);
  setcolor(saved_colour);
  moveto(saved_x, saved_y);
}

}  // namespace slide
