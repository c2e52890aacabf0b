#include "common/screen/grphhelp.h"

#include <cstdint>
#include <memory>
#include <new>

#include "common/screen/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"

namespace dosprog {

void Show_graphics_help(const GraphicsHelpBox& box) {
  using namespace bgi;
  const int saved_x = getx(), saved_y = gety(), saved_colour = getcolor();
  linesettingstype saved_line;
  getlinesettings(&saved_line);
  fillsettingstype saved_fill;
  getfillsettings(&saved_fill);
  textsettingstype saved_text;
  gettextsettings(&saved_text);
  auto restore = [&] {
    setlinestyle(saved_line.linestyle, saved_line.upattern, saved_line.thickness);
    setfillstyle(saved_fill.pattern, saved_fill.color);
    settextstyle(saved_text.font, saved_text.direction, saved_text.charsize);
    settextjustify(saved_text.horiz, saved_text.vert);
    setcolor(saved_colour);
    moveto(saved_x, saved_y);
  };

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  const std::unique_ptr<std::uint8_t[]> under(new (std::nothrow)
                                                  std::uint8_t[imagesize(box.left, box.top, box.right, box.bottom)]);
  if (!under) {
    outtextxy(0, 20, "Not enough memory!");
    dospc::Machine().Beep();
    restore();
    return;
  }
  getimage(box.left, box.top, box.right, box.bottom, under.get());

  const int mid = getmaxx() / 2;
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, box.fill);
  bar(box.left, box.top, box.right, box.bottom);
  setcolor(box.frame);
  rectangle(box.left + 1, box.top + 4, box.right - 1, box.bottom - 1);
  bar(mid - 20, box.top + 4, mid + 18, box.top + 6);
  setcolor(box.title);
  outtextxy(mid - 17, box.top, "Help");
  setcolor(box.text);
  for (const GraphicsHelpLine& l : box.lines) outtextxy(box.left + 20, box.top + l.y, l.text);

  Get_One_Char();

  putimage(box.left, box.top, under.get(), COPY_PUT);
  restore();
}

}  // namespace dosprog
