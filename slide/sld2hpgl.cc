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
#include <optional>
#include <string_view>

#include "common/core/counter.h"
#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {
namespace {

// Plotting area in plotter units.
constexpr float kPlotWidth = 10000.0f;
constexpr float kPlotHeight = 7200.0f;
constexpr int kPens = 7;  // 0 (put away) and 1..6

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

// The square of the distance between two points, exact.
std::int64_t SquaredDistance(SlidePoint a, SlidePoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// "PA%d,%d;" for a slide point: x as it is, y scaled by the pixel height.
char* Absolute(char* p, const CoordinateText& c, SlidePoint point) {
  using namespace outbuf;
  p = Lit(p, "PA");
  p = c.X(p, point.x);
  p = Lit(p, ",");
  p = c.Y(p, point.y);
  return Lit(p, ";");
}

// Room for "PU;PAx,y;PD;PAx,y;": 50 characters at most (a y without a
// table entry takes 11), plus the whole-word store past the last one.
constexpr size_t kLineRoom = 64;

// The line as Move and Draw write it without End Point, composed under one
// bounds check.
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

// One conversion: the output, the options, the prepared coordinate texts,
// the pen's state and the pen-order passes, and the counter it reports to.
class HpglWriter {
 public:
  HpglWriter(OutBuf& out, HpglOptions options, ConsoleCounter* commands)
      : out_(out), options_(options), commands_(commands) {}

  void Write(SlideReader& reader) {
    // Plotter on; handshake in 81-byte blocks acknowledged by XON; XOFF stops.
    out_.Put("\x1b.(;\x1b.I81;;17:\x1b.N;19:");
    Count(3);

    SlideHeader header;
    reader.ReadHeader(&header);  // an incomplete header reads as an empty slide
    const double y_scale = PixelHeight(header);
    coordinates_.emplace(y_scale);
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
      char* p = out_.Begin(64);
      p = Lit(p, "IN;SC0,");
      p = Int(p, x_max);
      p = Lit(p, ",0,");
      p = Int(p, y_max);
      out_.End(Lit(p, ";"));
    }
    Count(2);

    const long long records = reader.position();
    another_ = true;
    while (another_ && !out_.failed()) {
      another_ = false;
      reader.Rewind(records);
      pass_pen_ = 0;
      drawing_ = false;
      PlotPass(reader);
    }
    out_.Put("PU;PA0,0;SP;");
    Count(3);
  }

 private:
  void Count(int n) {
    if (commands_) commands_->Add(n);
  }

  // `command` ("PU;", "PD;") followed by "PA" for the point.
  template <size_t N>
  void PutAbsolute(const char (&command)[N], SlidePoint point) {
    char* p = out_.Begin(40);
    p = outbuf::Lit(p, command);
    out_.End(Absolute(p, *coordinates_, point));
  }

  void Move(SlidePoint p) {
    if (options_.end_point) {
      pending_start_ = p;
      return;
    }
    PutAbsolute("PU;", p);
    Count(2);
  }

  void Draw(SlidePoint q) {
    if (!options_.end_point) {
      PutAbsolute("PD;", q);
      Count(2);
      return;
    }
    EndPointLine(pending_start_, q);
  }

  // End Point: the line from `p` to `q`, from whichever end is nearer the pen.
  void EndPointLine(SlidePoint p, SlidePoint q) {
    // Start from the end nearer the pen; a tie keeps the direction. Squared
    // distances order as the distances do: they are exact integers below 2^53
    // and their square roots never round two of them together.
    if (SquaredDistance(pen_position_, q) < SquaredDistance(pen_position_, p)) std::swap(p, q);
    using namespace outbuf;
    const CoordinateText& c = *coordinates_;
    char* out = out_.Begin(kLineRoom);
    int commands = 1;
    if (SquaredDistance(pen_position_, p) != 0) {
      if (pen_down_) {
        out = Lit(out, "PU;");
        ++commands;
        pen_down_ = false;
      }
      out = Absolute(out, c, p);
      ++commands;
    }
    if (!pen_down_) {
      out = Lit(out, "PD;");
      ++commands;
      pen_down_ = true;
    }
    out_.End(Absolute(out, c, q));
    Count(commands);
    pending_start_ = pen_position_ = q;
  }

  void StartPolygon(SlidePoint p) {
    pen_down_ = false;
    PutAbsolute("PU;", p);
    Count(2);
    pending_start_ = pen_position_ = p;
  }

  void SelectPen(int pen) {
    drawing_ = true;
    using namespace outbuf;
    char* p = out_.Begin(16);
    p = Lit(p, "SP");
    p = Int(p, pen);
    out_.End(Lit(p, ";PU;"));
    pen_down_ = false;
    Count(2);
  }

  void Colour(int colour) {
    const int pen = PenFor(colour);
    if (!options_.pen_order) {
      SelectPen(pen);
      return;
    }
    if (!done_[pen] && pass_pen_ == 0) {
      // Pen 0 leaves the pass without a pen of its own, so a later pen not
      // yet plotted is still taken up in this pass.
      SelectPen(pen);
      pass_pen_ = pen;
      done_[pen] = true;
    } else if (pass_pen_ != 0 && pen != pass_pen_) {
      drawing_ = false;
      if (!done_[pen]) another_ = true;
    } else {
      // The pass's own pen again, or one an earlier pass plotted.
      drawing_ = pass_pen_ != 0;
    }
  }

  void Fill(const SlideRecord& r) {
    const int n = r.vertex_count;
    if (n == 0) return;
    StartPolygon(r.vertices[0]);
    if (!drawing_) return;
    for (int i = 1; i < n; ++i) Draw(r.vertices[i]);
    Move(r.vertices[n - 1]);
    Draw(r.vertices[0]);
  }

  // One pass over the records. Without End Point a vector goes straight to
  // the buffer and lines are counted in bulk; with it, a vector takes Move
  // and Draw, which decide where the pen goes.
  void PlotPass(SlideReader& reader) {
    OutBuf& out = out_;
    const CoordinateText& c = *coordinates_;
    int lines = 0;
    for (;;) {
      const SlideRecord& r = reader.Next();
      switch (r.kind) {
        case RecordKind::Vector:
        case RecordKind::OffsetVector:
        case RecordKind::CommonEndpoint:
          if (!drawing_) break;
          if (options_.end_point) {
            EndPointLine(r.from, r.to);  // Move(r.from), then Draw(r.to)
            break;
          }
          out.End(Line(out.Begin(kLineRoom), c, r.from, r.to));
          if (++lines == kCountBatch) {
            Count(4 * kCountBatch);
            lines = 0;
          }
          break;
        case RecordKind::SolidFill:
          Fill(r);
          break;
        case RecordKind::Colour:
          Colour(r.colour);
          break;
        case RecordKind::End:
          Count(4 * lines);
          return;
      }
      if (out.failed()) {
        Count(4 * lines);
        return;
      }
    }
  }

  OutBuf& out_;
  const HpglOptions options_;
  ConsoleCounter* const commands_;
  std::optional<CoordinateText> coordinates_;
  // End Point: where the next line starts unless it is reversed, where the
  // pen stands, and whether it is down.
  SlidePoint pending_start_{}, pen_position_{};
  bool pen_down_ = false;
  // Pen Order: the pens plotted, the pen of this pass (0: none of its own
  // yet), whether its lines are drawn, and whether another pass is needed.
  std::array<bool, kPens> done_{};
  int pass_pen_ = 0;
  bool drawing_ = false;
  bool another_ = false;
};

}  // namespace

void WriteHpgl(SlideReader& reader, OutBuf& out, HpglOptions options, ConsoleCounter* commands) {
  HpglWriter(out, options, commands).Write(reader);
}

void Sld_2_HPGL() {
  ConversionFiles files;
  std::string pltfile;
  if (!OpenConversion(".PLT", &pltfile, kErrOpenPlot, &files)) return;
  OutBuf out(files.stream);
  ConsoleCounter* const commands = prog.MenuMode ? nullptr : &prog.commands_written;
  if (commands) commands->Begin("Commands written:");
  SlideReader reader(files.slide.get());
  WriteHpgl(reader, out, HpglOptions{.end_point = prog.EndOpt != 0, .pen_order = prog.PenOpt != 0}, commands);
  if (commands) commands->Finish();
  FinishConversion(files, out, pltfile);
}

}  // namespace slide
