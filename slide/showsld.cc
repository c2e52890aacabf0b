#include "slide/showsld.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/core/filenames.h"
#include "common/screen/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/error.h"
#include "slide/grphhelp.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {
namespace {

constexpr int kF1 = -59;
constexpr int kEscape = 27;

// Escape ends the drawing, F1 shows the drawing help; other keys are dropped.
bool KeepDrawing(dospc::PC& pc) {
  if (!pc.BusyKeyWaiting()) return true;
  int key = Get_One_Char();
  if (key == kEscape) return false;
  if (key == kF1) Graphics_Help(2);
  return true;
}

// The view's mapping, remembered per slide coordinate: a slide repeats its
// coordinates many times, and each mapping costs two divisions. Coordinates
// from 0 to the extent are kept; others (rare) are mapped each time.
class CachedView {
 public:
  CachedView(int maxx, int maxy) : view_(maxx, maxy) {
    xs_.assign(static_cast<size_t>(std::max<int>(High_x_dot, 0)) + 1, kUnset);
    ys_.assign(static_cast<size_t>(std::max<int>(High_y_dot, 0)) + 1, kUnset);
  }
  ScreenPoint Map(int x, int y) { return {Look(xs_, x, &ViewMapping::MapX), Look(ys_, y, &ViewMapping::MapY)}; }

 private:
  // ViewMapping never gives it: its results are clamped to +-2^30.
  static constexpr int kUnset = std::numeric_limits<int>::min();
  int Look(std::vector<int>& table, int v, int (ViewMapping::*map)(int) const) {
    if (static_cast<unsigned>(v) >= table.size()) return (view_.*map)(v);
    int& m = table[static_cast<unsigned>(v)];
    if (m == kUnset) m = (view_.*map)(v);
    return m;
  }
  ViewMapping view_;
  std::vector<int> xs_, ys_;
};

void Title(const char* zoom, const std::string& name, int bare_name) {
  using namespace bgi;
  const int maxx = getmaxx(), maxy = getmaxy();
  int x = 10, y = 2;
  const char code = zoom ? zoom[0] : 0;
  if (code == '2' || code == '4') x = maxx / 2 + 10;
  if (code == '3' || code == '4') y = maxy / 2 + 2;
  const std::string text = bare_name ? RawName(name) : name;
  setfillstyle(SOLID_FILL, 0);
  bar(x, y, x + textwidth(text.c_str()) + 2, y + 10);
  setbkcolor(0);
  setcolor(prog.NormalTextColor);
  outtextxy(x, y, text.c_str());
}

}  // namespace

void Show_slide(std::FILE* stream, const char* zoom, const std::string& name, int bare_name, long long limit) {
  using namespace bgi;
  const int maxx = getmaxx(), maxy = getmaxy();
  SlideReader reader(stream, limit);
  SlideHeader header;
  reader.ReadHeader(&header);
  High_x_dot = header.High_x_dot;
  High_y_dot = header.High_y_dot;
  if (!ApplyZoomCode(zoom, maxx, maxy)) {
    closegraph();
    Error_and_out(kErrInvalidZoom);
  }
  const int maxcolor = getmaxcolor();
  CachedView view(maxx, maxy);
  dospc::PC& pc = dospc::Machine();
  int points[2 * (kMaxFillVertices + 1)];
  for (bool drawing = true; drawing && KeepDrawing(pc);) {
    const SlideRecord& r = reader.Next();
    switch (r.kind) {
      case RecordKind::Vector:
      case RecordKind::OffsetVector:
      case RecordKind::CommonEndpoint: {
        ScreenPoint a = view.Map(r.from.x, r.from.y);
        ScreenPoint b = view.Map(r.to.x, r.to.y);
        moveto(a.x, a.y);
        lineto(b.x, b.y);
        break;
      }
      case RecordKind::SolidFill: {
        // A fill without vertices draws nothing.
        const int n = r.vertex_count;
        if (n == 0) break;
        for (int i = 0; i < n; ++i) {
          ScreenPoint p = view.Map(r.vertices[i].x, r.vertices[i].y);
          points[2 * i] = p.x;
          points[2 * i + 1] = p.y;
        }
        points[2 * n] = points[0];
        points[2 * n + 1] = points[1];
        fillpoly(n + 1, points);
        break;
      }
      case RecordKind::Colour: {
        const int c = MapColour(r.colour, maxcolor);
        setcolor(c);
        setfillstyle(SOLID_FILL, c);
        break;
      }
      case RecordKind::End:
        drawing = false;
        break;
    }
  }
  if (prog.TitleFlag) Title(zoom, name, bare_name);
}

}  // namespace slide
