// Slide to HPGL (option h) for a six-pen plotter: every vector and every
// solid-fill outline becomes a pen-up move and a pen-down line; colour c
// selects pen 1..6 (c reduced by 6 while above 6), colour 0 pen 0.
//
// Two optional shortcuts: End Point (EndOpt) draws each line from its end
// nearer the pen and lifts the pen only for a real gap; Pen Order (PenOpt)
// plots all lines of one pen before the next, reading the slide once per pen
// instead of keeping its vectors.
//
// Bad slides as the DXF converter treats them: the drawing ends where the
// data ends, an incomplete header gives the preamble and the closing
// commands only, a level byte other than 1 or 2 is read with the new-format
// header layout.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {

void Plot_move(SlidePoint p);
void Plot_draw(SlidePoint q);
void Plot_start_polygon(SlidePoint p);
double Distance(SlidePoint a, SlidePoint b);
void Count_commands(int n);

namespace {

// Plotting area in plotter units.
constexpr float kPlotWidth = 10000.0f;
constexpr float kPlotHeight = 7200.0f;
constexpr int kPens = 7;  // 0 (put away) and 1..6

// The conversion in progress.
OutBuf* PLTFILE = nullptr;
const CoordinateText* coordinates = nullptr;
// End Point: where the next line starts unless it is reversed, where the pen
// stands, and whether it is down.
SlidePoint pending_start, pen_position;
bool pen_down = false;

void PutCommand(std::string_view text) { PLTFILE->Put(text); }

// "PA%d,%d;" for a slide point: x as it is, y scaled by the pixel height.
char* Absolute(char* p, SlidePoint point) {
  using namespace outbuf;
  p = Lit(p, "PA");
  p = coordinates->X(p, point.x);
  p = Lit(p, ",");
  p = coordinates->Y(p, point.y);
  return Lit(p, ";");
}

// `command` ("PU;", "PD;", "") followed by "PA" for the point.
template <size_t N>
void PutAbsolute(const char (&command)[N], SlidePoint point) {
  char* p = PLTFILE->Begin(40);
  p = outbuf::Lit(p, command);
  PLTFILE->End(Absolute(p, point));
}

// a / b, infinite for b == 0 (a slide with a zero extent), so that the other
// direction decides the scale.
float Quotient(float a, double b) {
  if (b == 0.0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(a / b);
}

int PenFor(int colour) {
  if (colour == 0) return 0;
  while (colour > 6) colour -= 6;
  return colour;
}

// The square of Distance(), exact.
std::int64_t SquaredDistance(SlidePoint a, SlidePoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

void Count_commands(int n) {
  if (prog.MenuMode) return;
  prog.commands_written.Add(n);
}

double Distance(SlidePoint a, SlidePoint b) {
  // Squares of 16-bit differences are exact in a double.
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void Plot_move(SlidePoint p) {
  if (prog.EndOpt) {
    pending_start = p;
    return;
  }
  PutAbsolute("PU;", p);
  Count_commands(2);
}

void Plot_draw(SlidePoint q) {
  if (!prog.EndOpt) {
    PutAbsolute("PD;", q);
    Count_commands(2);
    return;
  }
  SlidePoint p = pending_start;
  // Start from the end nearer the pen; a tie keeps the direction. Squared
  // distances order as the distances do: they are exact integers below 2^53
  // and their square roots never round two of them together.
  if (SquaredDistance(pen_position, q) < SquaredDistance(pen_position, p)) std::swap(p, q);
  using namespace outbuf;
  // "PU;PAx,y;PD;PAx,y;": 50 characters at most, plus the whole-word store
  // past the last coordinate.
  char* out = PLTFILE->Begin(64);
  int commands = 1;
  if (SquaredDistance(pen_position, p) != 0) {
    if (pen_down) {
      out = Lit(out, "PU;");
      ++commands;
      pen_down = false;
    }
    out = Absolute(out, p);
    ++commands;
  }
  if (!pen_down) {
    out = Lit(out, "PD;");
    ++commands;
    pen_down = true;
  }
  PLTFILE->End(Absolute(out, q));
  Count_commands(commands);
  pending_start = pen_position = q;
}

void Plot_start_polygon(SlidePoint p) {
  pen_down = false;
  PutAbsolute("PU;", p);
  Count_commands(2);
  pending_start = pen_position = p;
}

namespace {

struct Passes {
  std::array<bool, kPens> done{};
  int pass_pen = 0;  // 0: the pass has no pen of its own yet
  bool drawing = false;
  bool another = false;
};

void SelectPen(Passes& s, int pen) {
  s.drawing = true;
  using namespace outbuf;
  char* p = PLTFILE->Begin(16);
  p = Lit(p, "SP");
  p = Int(p, pen);
  PLTFILE->End(Lit(p, ";PU;"));
  pen_down = false;
  Count_commands(2);
}

void Colour(Passes& s, int colour) {
  const int pen = PenFor(colour);
  if (!prog.PenOpt) {
    SelectPen(s, pen);
    return;
  }
  if (!s.done[pen] && s.pass_pen == 0) {
    // Pen 0 leaves the pass without a pen of its own, so a later pen not yet
    // plotted is still taken up in this pass.
    SelectPen(s, pen);
    s.pass_pen = pen;
    s.done[pen] = true;
  } else if (s.pass_pen != 0 && pen != s.pass_pen) {
    s.drawing = false;
    if (!s.done[pen]) s.another = true;
  } else {
    // The pass's own pen again, or one an earlier pass plotted.
    s.drawing = s.pass_pen != 0;
  }
}

void Fill(const Passes& s, const SlideRecord& r) {
  const int n = r.vertex_count;
  if (n == 0) return;
  Plot_start_polygon(r.vertices[0]);
  if (!s.drawing) return;
  for (int i = 1; i < n; ++i) Plot_draw(r.vertices[i]);
  Plot_move(r.vertices[n - 1]);
  Plot_draw(r.vertices[0]);
}

// Room for "PU;PAx,y;PD;PAx,y;": 50 characters at most (a y without a
// table entry takes 11), plus the whole-word store past the last one.
constexpr size_t kLineRoom = 64;

// The line as Plot_move and Plot_draw write it without End Point, composed
// under one bounds check.
char* Line(char* p, const CoordinateText& c, SlidePoint from, SlidePoint to) {
  using namespace outbuf;
  p = Lit(p, "PU;PA");
  p = c.X(p, from.x);
  p = Lit(p, ",");
  p = c.Y(p, from.y);
  p = Lit(p, ";PD;PA");
  p = c.X(p, to.x);
  p = Lit(p, ",");
  p = c.Y(p, to.y);
  return Lit(p, ";");
}

// Lines drawn since the counter was last told. It is told every kCountBatch
// lines, often enough for its console figure, rather than per record.
constexpr int kCountBatch = 1024;

// One pass over the records. Without End Point a vector goes straight to
// the buffer and lines are counted in bulk; with it, a vector takes
// Plot_move and Plot_draw, which decide where the pen goes.
void PlotPass(SlideReader& reader, Passes& s) {
  OutBuf& out = *PLTFILE;
  const CoordinateText& c = *coordinates;
  const bool direct = !prog.EndOpt;
  int lines = 0;
  for (;;) {
    const SlideRecord& r = reader.Next();
    switch (r.kind) {
      case RecordKind::Vector:
      case RecordKind::OffsetVector:
      case RecordKind::CommonEndpoint:
        if (!s.drawing) break;
        if (!direct) {
          Plot_move(r.from);
          Plot_draw(r.to);
          break;
        }
        out.End(Line(out.Begin(kLineRoom), c, r.from, r.to));
        if (++lines == kCountBatch) {
          Count_commands(4 * kCountBatch);
          lines = 0;
        }
        break;
      case RecordKind::SolidFill:
        Fill(s, r);
        break;
      case RecordKind::Colour:
        Colour(s, r.colour);
        break;
      case RecordKind::End:
        Count_commands(4 * lines);
        return;
    }
    if (out.failed()) {
      Count_commands(4 * lines);
      return;
    }
  }
}

}  // namespace

void Sld_2_HPGL() {
  ConversionFiles files;
  if (!OpenConversion(".PLT", &prog.pltfile, kErrOpenPlot, &files)) return;
  OutBuf out(files.stream);
  PLTFILE = &out;
  struct Detach {
    ~Detach() {
      PLTFILE = nullptr;
      coordinates = nullptr;
    }
  } detach;
  if (!prog.MenuMode) prog.commands_written.Begin("Commands written:");
  pending_start = pen_position = {};
  pen_down = false;

  // Plotter on; handshake in 81-byte blocks acknowledged by XON; XOFF stops.
  PutCommand("\x1b.(;\x1b.I81;;17:\x1b.N;19:");
  Count_commands(3);

  SlideReader reader(files.slide.get());
  SlideHeader header;
  reader.ReadHeader(&header);  // an incomplete header reads as an empty slide
  const double y_scale = PixelHeight(header);
  const CoordinateText text(y_scale);
  coordinates = &text;
  // Square user units; the slide fills the plotting area in its tighter
  // direction. The quotients are taken in extended precision, as the x87
  // did, before they are cut to integers.
  const float sx = Quotient(kPlotWidth, header.High_x_dot);
  const float sy = Quotient(kPlotHeight, header.High_y_dot * y_scale);
  const float scale = sx < sy ? sx : sy;
  const std::int32_t x_max = TruncToInt32(static_cast<long double>(kPlotWidth) / scale);
  const std::int32_t y_max = TruncToInt32(static_cast<long double>(kPlotHeight) / scale);
  {
    using namespace outbuf;
    char* p = out.Begin(64);
    p = Lit(p, "IN;SC0,");
    p = Int(p, x_max);
    p = Lit(p, ",0,");
    p = Int(p, y_max);
    out.End(Lit(p, ";"));
  }
  Count_commands(2);

  const long long records = reader.position();
  Passes s;
  s.another = true;
  while (s.another && !out.failed()) {
    s.another = false;
    reader.Rewind(records);
    s.pass_pen = 0;
    s.drawing = false;
    PlotPass(reader, s);
  }
  PutCommand("PU;PA0,0;SP;");
  Count_commands(3);

  if (!prog.MenuMode) prog.commands_written.Finish();
  FinishConversion(files, out, prog.pltfile);
}

}  // namespace slide
