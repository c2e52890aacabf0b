#include "plot/screen/plotscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/windows/pickcols.h"
#include "plot/core/clip.h"
#include "plot/core/interp.h"
#include "plot/core/plotread.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"

namespace plot {
namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kMaxScreen = 2147483648.0;
constexpr int kLabelLimit = 127;  // characters a label may hold
constexpr int kFontCell = 8;      // pixels of the 8 x 8 font at size 1
constexpr int kMaxTextSize = 10;  // the largest size of the font

// Line-type patterns: 1 dotted, 2..6 user bit patterns, the rest solid.
void Apply_line_type(int n) {
  using namespace bgi;
  static constexpr std::array<unsigned, 5> kPatterns = {0xFF00, 0xFFF0, 0xFFFA, 0xFFF6, 0xFFB6};
  if (n == 1) setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  else if (n >= 2 && n <= 6) setlinestyle(USERBIT_LINE, kPatterns[static_cast<std::size_t>(n - 2)], NORM_WIDTH);
  else setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// Screen coordinates that are safe to hand to the library: everything drawn
// is first cut to the screen, so this only guards the arithmetic.
int To_int(double v) {
  if (!(v > -30000.0)) return -30000;
  if (v > 30000.0) return 30000;
  return static_cast<int>(v);
}

class ScreenOutput final : public PlotOutput {
 public:
  ScreenOutput(const DisplayView& view, const ScreenSettings& settings, PlotState& state,
               const std::function<void()>& help)
      : set_(settings),
        s_(state),
        help_(help),
        map_(view, settings.Emulation, settings.AspectCorrection),
        screen_{0, 0, view.maxx, view.maxy} {}

  const ScreenResult& result() const { return result_; }
  void Unknown(const Token& t) { Fail(kScreenFailed, kErrScreenUnrecognized, std::string(t.view())); }

  // PlotOutput
  bool Stop_requested() override {
    dospc::PC& pc = dospc::Machine();
    if (!pc.BusyKeyWaiting()) return false;
    const std::uint16_t key = pc.ReadKey();
    if ((key & 0xFF) == 27) {
      result_.escaped = true;
      return true;
    }
    if (key == dospc::kKeyF1 && help_) help_();
    return false;
  }
  bool Move(PlotPoint from, PlotPoint to, bool pen_down) override;
  void Pen_selected(std::int32_t pen, bool) override;
  bool Circle(PlotPoint centre, std::int32_t radius) override;
  bool Arc(const ArcSpec& arc) override;
  void Line_type_set() override { Apply_line_type(s_.LineType); }
  void Begin_label(const LabelSpec& label) override {
    label_at_ = label.at;
    label_.clear();
  }
  bool Label_char(unsigned char c) override {
    if (label_.size() >= static_cast<std::size_t>(kLabelLimit)) {
      Fail(kScreenFailed, kErrScreenLabelTerminator, "");
      return false;
    }
    label_.push_back(static_cast<char>(c));
    return true;
  }
  bool End_label(bool terminated) override;
  bool Scaling_points_not_set() override {
    Fail(kScreenFailed, kErrScreenScalingPoints, "");
    return false;
  }
  void Ignored_command(const Token&, int) override {}

 private:
  void Fail(std::int16_t code, int error, std::string text) {
    result_.code = code;
    result_.error = error;
    result_.text = std::move(text);
  }
  // The screen point of a plotter point; false (error 27) when it is beyond
  // the screen mapping's range.
  bool Screen_point(PlotPoint p, PlotPoint& screen) {
    if (have_last_ && p == last_plot_) {
      screen = last_screen_;
      return true;
    }
    if (!map_.Map(p, screen)) {
      Fail(kScreenZoomExceeded, kErrScreenMaximumZoom, "");
      return false;
    }
    have_last_ = true;
    last_plot_ = p;
    last_screen_ = screen;
    return true;
  }
  // Half the width of wide lines; a line wider than the screen covers it
  // whatever its width.
  int Half_width() const {
    return std::min<int>(std::max<int>(0, s_.PenThickness) / 2, std::max(screen_.X2, screen_.Y2) + 1);
  }
  void Line(PlotPoint a, PlotPoint b);
  void Thick_line(int x1, int y1, int x2, int y2);
  void Circle_or_arc(PlotPoint centre, double radius, double start, double end);
  void Text_line(double sx, double sy, double ux, double uy, double length);

  const ScreenSettings& set_;
  PlotState& s_;
  const std::function<void()>& help_;
  ScreenMapping map_;
  ClipRect screen_;
  ScreenResult result_;
  bool have_last_ = false;
  PlotPoint last_plot_, last_screen_;
  PlotPoint label_at_;
  std::string label_;
};

bool ScreenOutput::Move(PlotPoint from, PlotPoint to, bool pen_down) {
  PlotPoint a, b;
  if (pen_down && !Screen_point(from, a)) return false;
  if (!Screen_point(to, b)) return false;
  if (pen_down) Line(a, b);
  return true;
}

void ScreenOutput::Line(PlotPoint a, PlotPoint b) {
  if (!s_.ThickLines) {
    if (Clip_line(screen_, a.x, a.y, b.x, b.y)) bgi::line(a.x, a.y, b.x, b.y);
    return;
  }
  // A wide line is cut to the screen widened by its half width, so that its
  // edge shows along the border.
  const std::int32_t h = Half_width();
  const ClipRect wide{screen_.X1 - h, screen_.Y1 - h, screen_.X2 + h, screen_.Y2 + h};
  if (Clip_line(wide, a.x, a.y, b.x, b.y)) Thick_line(a.x, a.y, b.x, b.y);
}

void ScreenOutput::Thick_line(int x1, int y1, int x2, int y2) {
  const int colour = bgi::getcolor();
  const int dx = x2 - x1, dy = y2 - y1;
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const int ax = std::abs(dx), ay = std::abs(dy);
  const int h = Half_width();
  int e = 0;
  // Only the part of each run that lies on the screen is put.
  if (ax >= ay) {
    for (int i = 0; i <= ax; ++i) {
      e += ay;
      if (e > ax) {
        e -= ax;
        y1 += sy;
      }
      const int lo = std::max(y1 - h, screen_.Y1), hi = std::min(y1 + h, screen_.Y2);
      if (x1 >= screen_.X1 && x1 <= screen_.X2)
        for (int y = lo; y <= hi; ++y) bgi::putpixel(x1, y, colour);
      x1 += sx;
    }
  } else {
    for (int i = 0; i <= ay; ++i) {
      e += ax;
      if (e > ay) {
        e -= ay;
        x1 += sx;
      }
      const int lo = std::max(x1 - h, screen_.X1), hi = std::min(x1 + h, screen_.X2);
      if (y1 >= screen_.Y1 && y1 <= screen_.Y2)
        for (int x = lo; x <= hi; ++x) bgi::putpixel(x, y1, colour);
      y1 += sy;
    }
  }
}

void ScreenOutput::Pen_selected(std::int32_t pen, bool) {
  if (pen == -1) return;
  const auto k = static_cast<std::size_t>(Pen_index(pen));
  const double units = static_cast<double>(s_.PenWidth[k]) * s_.UnitsPerCm;
  const std::int32_t pixels = Trunc_to_int32(units * map_.y_scale());
  s_.PenThickness = static_cast<std::int16_t>(std::clamp<std::int32_t>(pixels, 0, INT16_MAX));
  int colour = Colour_number(set_.PenColor[k]);
  if (colour > bgi::getmaxcolor()) colour = 15;
  bgi::setcolor(colour);
}

bool ScreenOutput::Circle(PlotPoint centre, std::int32_t radius) {
  PlotPoint c;
  if (!Screen_point(centre, c)) return false;
  Circle_or_arc(c, std::fabs(static_cast<double>(radius)) * map_.x_scale(), 0.0, 360.0);
  return true;
}

bool ScreenOutput::Arc(const ArcSpec& arc) {
  PlotPoint c;
  if (!Screen_point(arc.centre, c)) return false;
  // The pen's screen point must be in range too: lines go on from it.
  PlotPoint end;
  if (!Screen_point(arc.to, end)) return false;
  const double radius = static_cast<double>(arc.radius) * map_.x_scale();
  if (arc.radius == 0 || Trunc_to_int32(radius) == 0) {
    if (c.x >= screen_.X1 && c.x <= screen_.X2 && c.y >= screen_.Y1 && c.y <= screen_.Y2)
      bgi::putpixel(c.x, c.y, bgi::getcolor());
    return true;
  }
  double start = arc.start, end_angle = static_cast<double>(arc.start) + arc.sweep;
  if (arc.sweep < 0) std::swap(start, end_angle);
  // Under rotation the plotter's x axis points up the screen.
  const double turn = map_.rotated() ? 90.0 : 0.0;
  Circle_or_arc(c, radius, start + turn, end_angle + turn);
  return true;
}

// A circle or arc (angles in degrees, counter-clockwise) around the screen
// point `c`. Within the library's reach it is drawn by the library; a very
// large one (deep zoom) only where it crosses the screen, as short lines.
void ScreenOutput::Circle_or_arc(PlotPoint c, double radius, double start, double end) {
  radius = std::floor(radius);
  const double cx = c.x, cy = c.y;
  const double w = screen_.X2, h = screen_.Y2;
  // Wholly off screen: the circle's box misses the screen.
  if (cx + radius < 0 || cx - radius > w || cy + radius < 0 || cy - radius > h) return;
  const double hx = w / 2, hy = h / 2, half_diagonal = std::hypot(hx, hy) + 2;
  const double dist = std::hypot(cx - hx, cy - hy);
  // The screen lies wholly inside the circle.
  if (radius > dist + half_diagonal) return;
  if (radius <= 8192 && std::fabs(cx) <= 16384 && std::fabs(cy) <= 16384) {
    const int r = static_cast<int>(radius);
    if (end - start >= 360.0) {
      bgi::circle(c.x, c.y, r);
    } else {
      const int a0 = static_cast<int>(std::floor(start));
      bgi::arc(c.x, c.y, a0, a0 + static_cast<int>(std::lround(end - start)), r);
    }
    return;
  }
  // The part near the screen: directions within `spread` of the one towards
  // the screen's centre.
  const double towards = std::atan2(-(hy - cy), hx - cx);
  double spread = M_PI;
  if (dist > 0) {
    const double cosine = (dist * dist + radius * radius - half_diagonal * half_diagonal) / (2 * dist * radius);
    if (cosine > 1) return;
    if (cosine > -1) spread = std::acos(cosine);
  }
  double lo = start * M_PI / 180.0, hi = end * M_PI / 180.0;
  // The sweep's window nearest to the visible directions.
  const double turns = std::floor((towards - lo) / (2 * M_PI));
  const double base = lo + turns * 2 * M_PI;
  for (double shift : {base - lo, base - lo + 2 * M_PI}) {
    const double a = std::max(lo + shift, towards - spread), b = std::min(hi + shift, towards + spread);
    if (a >= b) continue;
    // Steps short enough that a chord strays under half a pixel.
    const double step = std::max(2.0 * std::sqrt(1.0 / radius), 1e-9);
    const int n = std::max(1, std::min(100000, static_cast<int>(std::ceil((b - a) / step))));
    double px = cx + radius * std::cos(a), py = cy - radius * std::sin(a);
    for (int i = 1; i <= n; ++i) {
      const double t = a + (b - a) * i / n;
      const double qx = cx + radius * std::cos(t), qy = cy - radius * std::sin(t);
      std::int32_t x1 = Trunc_to_int32(px), y1 = Trunc_to_int32(py), x2 = Trunc_to_int32(qx), y2 = Trunc_to_int32(qy);
      if (Clip_line(screen_, x1, y1, x2, y2)) {
        bgi::linesettingstype saved;
        bgi::getlinesettings(&saved);
        bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);  // circles take no line type
        bgi::line(x1, y1, x2, y2);
        bgi::setlinestyle(saved.linestyle, saved.upattern, saved.thickness);
      }
      px = qx;
      py = qy;
    }
  }
}

void ScreenOutput::Text_line(double sx, double sy, double ux, double uy, double length) {
  std::int32_t x1 = Trunc_to_int32(sx), y1 = Trunc_to_int32(sy);
  std::int32_t x2 = Trunc_to_int32(sx + ux * length), y2 = Trunc_to_int32(sy + uy * length);
  if (Clip_line(screen_, x1, y1, x2, y2)) bgi::line(x1, y1, x2, y2);
}

bool ScreenOutput::End_label(bool terminated) {
  if (!terminated) {
    Fail(kScreenFailed, kErrScreenLabelTerminator, "");
    return false;
  }
  PlotPoint at;
  if (!Screen_point(label_at_, at)) return false;
  // Text is drawn with the label settings the translation uses: origin
  // (LO) and direction (DI, the option list), under rotation turned with
  // the plot.
  const double h = static_cast<double>(s_.CharHeight) * map_.y_scale();
  const double n = static_cast<double>(label_.size());
  int size = Trunc_to_int32(h / kFontCell);
  double angle = static_cast<double>(s_.LabelAngle) + (map_.rotated() ? 90.0 : 0.0);
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  const double rad = angle * kTwoPi / 360.0;
  // Along the text and towards its top, in screen coordinates (y down).
  const double ux = std::cos(rad), uy = -std::sin(rad);
  const double vx = -std::sin(rad), vy = -std::cos(rad);
  const bool bitmap = size > 0;
  if (size > kMaxTextSize) size = kMaxTextSize;
  const double height = bitmap ? static_cast<double>(size * kFontCell) : h;
  const double width = bitmap ? n * size * kFontCell : n * h * 6.0 / 7.0;
  int origin = s_.LabelOrigin;
  if (origin > 10) origin -= 10;
  if (origin < 1 || origin > 9) origin = 1;
  const double along = ((origin - 1) / 3) * 0.5, up = ((origin - 1) % 3) * 0.5;
  const double sx = at.x - along * width * ux - up * height * vx;
  const double sy = at.y - along * width * uy - up * height * vy;
  // Wholly off screen: the text's box misses the screen.
  const double reach = width + height + 1;
  if (sx + reach < screen_.X1 || sx - reach > screen_.X2 || sy + reach < screen_.Y1 || sy - reach > screen_.Y2)
    return true;
  if (!bitmap) {
    // Too small for the font: a line stands for the text, half its height up.
    Text_line(sx + vx * h / 2, sy + vy * h / 2, ux, uy, width);
    return true;
  }
  using namespace bgi;
  textsettingstype saved;
  gettextsettings(&saved);
  const double cell = static_cast<double>(size * kFontCell);
  if (std::fabs(angle) < 0.5 || std::fabs(angle - 360.0) < 0.5) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(To_int(sx), To_int(sy), label_.c_str());
  } else if (std::fabs(angle - 90.0) < 0.5) {
    // Vertical text reads upwards with its foot on the right.
    settextstyle(DEFAULT_FONT, VERT_DIR, size);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    outtextxy(To_int(sx), To_int(sy), label_.c_str());
  } else {
    // Any other direction: upright characters set along it.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    char one[2] = {0, 0};
    for (std::size_t i = 0; i < label_.size(); ++i) {
      one[0] = label_[i];
      const double d = static_cast<double>(i) * cell;
      outtextxy(To_int(sx + ux * d), To_int(sy + uy * d), one);
    }
  }
  settextstyle(saved.font, saved.direction, saved.charsize);
  settextjustify(saved.horiz, saved.vert);
  return true;
}

}  // namespace

ScreenSettings Screen_settings(const Settings& settings) {
  ScreenSettings s;
  s.AspectCorrection = settings.AspectCorrection();
  s.BeepWhenDone = settings.BeepWhenDone();
  for (int pen = 0; pen < kPenCount; ++pen)
    s.PenColor[static_cast<std::size_t>(pen)] = static_cast<std::int16_t>(settings.PenColor(pen));
  s.GraphicsBackground = static_cast<std::int16_t>(settings.GraphicsBackground());
  s.Emulation = settings.CurrentEmulation();
  return s;
}

int Colour_number(int position) {
  return position >= 0 && position < dosprog::kColorCount ? dosprog::Color_number(position) : 0;
}

void Clear_plot_screen(const ScreenSettings& settings) {
  const int colour = Colour_number(settings.GraphicsBackground);
  if (colour == 0) {
    bgi::cleardevice();
    return;
  }
  bgi::fillsettingstype saved;
  bgi::getfillsettings(&saved);
  bgi::setfillstyle(bgi::SOLID_FILL, colour);
  bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  bgi::setfillstyle(saved.pattern, saved.color);
}

ScreenMapping::ScreenMapping(const DisplayView& view, const PlotterEmulation& emulation, double aspect_correction)
    : view_(view), e_(emulation), rotated_(emulation.rotated()) {
  a_ = aspect_correction > 0 && std::isfinite(aspect_correction) ? aspect_correction : 1.0;
  f_ = std::min(a_, 1.0);
  const double z = view.zoom;
  auto span = [](std::int32_t lo, std::int32_t hi) {
    const double d = static_cast<double>(hi) - lo;
    return d == 0 ? 1.0 : d;
  };
  const double sx = span(e_.low.x, e_.high.x), sy = span(e_.low.y, e_.high.y);
  const double mzx = view.maxx * z, mzy = view.maxy * z;
  col_ = {rotated_ ? static_cast<double>(e_.low.y) : e_.low.x, (rotated_ ? sy : sx) * a_, mzx,
          static_cast<double>(view.panX)};
  row_ = {rotated_ ? static_cast<double>(e_.low.x) : e_.low.y, rotated_ ? sx : sy, mzy, static_cast<double>(view.panY)};
  col_.k = col_.mz / col_.den;
  row_.k = row_.mz / row_.den;
  if (!rotated_) {
    x_scale_ = f_ * view.maxx * z / (sx * a_);
    y_scale_ = f_ * view.maxy * z / sy;
  } else {
    x_scale_ = f_ * view.maxy * z / sx;
    y_scale_ = f_ * view.maxx * z / (sy * a_);
  }
}

std::int32_t ScreenMapping::Screen_x(double v, int axis, bool& ok) const {
  // Columns: without rotation the x axis, with it the y axis right to left.
  double t = (v - col_.lo) * col_.k;
  t = f_ * t;
  if (axis == 1) t = col_.mz - t;
  if (!(t <= kMaxScreen && t >= -kMaxScreen)) ok = false;
  return Trunc_to_int32(t - col_.pan);
}

std::int32_t ScreenMapping::Screen_y(double v, int axis, bool& ok) const {
  // Rows: the y axis (the x axis under rotation) up the screen.
  double t = (v - row_.lo) * row_.k;
  t = row_.mz - t;
  t = f_ * t;
  if (!(t <= kMaxScreen && t >= -kMaxScreen)) ok = false;
  return Trunc_to_int32(t - row_.pan);
}

bool ScreenMapping::Map(PlotPoint p, PlotPoint& screen) const {
  bool ok = true;
  if (!rotated_) screen = {Screen_x(p.x, 0, ok), Screen_y(p.y, 1, ok)};
  else screen = {Screen_x(p.y, 1, ok), Screen_y(p.x, 0, ok)};
  return ok;
}

ScreenResult Plot_to_screen(std::FILE* plot, const DisplayView& view, const ScreenSettings& settings,
                            ScreenSession& session, const std::function<void()>& drawing_help) {
  PlotState& s = session.state;
  Begin_plot_run(s, settings.Emulation);
  s.PlotMode = kPlotModeDisplay;
  PlotReader r(plot, s.Dialect);
  ScreenOutput out(view, settings, s, drawing_help);
  const InterpResult run = Interpret_plot(r, s, settings.Emulation, out);
  ScreenResult result = out.result();
  switch (run.stop) {
    case InterpResult::Stop::End:
      if (settings.BeepWhenDone) {
        std::fputc(7, stdout);
        std::fflush(stdout);
      }
      result.code = kScreenDone;
      break;
    case InterpResult::Stop::Aborted: result.code = kScreenDone; break;
    case InterpResult::Stop::Unknown: out.Unknown(run.token); result = out.result(); break;
    case InterpResult::Stop::Output: break;
  }
  return result;
}

}  // namespace plot
