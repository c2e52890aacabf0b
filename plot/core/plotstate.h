// The interpreter state both plot interpreters share (the screen display and
// the translator); a run of one is never nested in a run of the other.
#pragma once

#include <array>
#include <cstdint>
#include <climits>
#include <span>

#include "plot/core/emulation.h"
#include "plot/core/plotdialect.h"

namespace plot {

inline constexpr int kPenCount = 9;  // pens 0..8 have widths and colours

// PlotMode values: the display, and the translator's two outputs.
inline constexpr std::int16_t kPlotModeZoomedPlot = 0;
inline constexpr std::int16_t kPlotModeDxf = 1;
inline constexpr std::int16_t kPlotModeDisplay = 2;

struct PlotState {
  PlotDialect Dialect = PlotDialect::HPGL;
  std::int16_t PlotMode = kPlotModeDisplay;  // only 2 selects the screen's behaviour
  bool PenDown = false;                      // the screen interpreter's pen
  bool Absolute = true;                      // coordinate pairs absolute, else relative
  std::int32_t CurX = 0, CurY = 0;           // current point, user units
  bool ScaleOn = false;                      // user units are scaled (Scale_to_plotter)
  PlotPoint UserMin, UserMax;                // user window of the scale command
  PlotPoint P1, P2;                          // scaling points, plotter units
  std::uint8_t PenNumber = 1;                // SP; gives 255 (pen -1)
  std::array<float, kPenCount> PenWidth{};   // centimetres
  bool ThickLines = false;                   // a pen-width command was seen
  float CharHeight = 150.0f;                 // plotter units
  unsigned char LabelTerm = 3;
  std::int16_t UnitsPerInch = 1016;
  std::int16_t UnitsPerCm = 400;
  std::int16_t TickPlus = 50, TickMinus = 50;  // hundredths of a percent
  // Used by the translator only.
  std::uint8_t LineType = 0;
  float LabelAngle = 0.0f;  // degrees
  std::uint8_t LabelOrigin = 1;
  bool TrPenDown = false;
  bool OutPenDown = false;
  PlotPoint LastOut;
  // Pixels (display) or plotter units (translation) of a wide line; survives
  // resets.
  std::int16_t PenThickness = 0;
};

// Puts every field to its value at the start of a run; depends on Dialect,
// which the caller sets first. CurX, CurY, ScaleOn, PlotMode and PenThickness
// are left alone.
void Reset_plot_state(PlotState& state, const PlotterEmulation& emulation);

// The whole start of a run: Dialect from the emulation, ScaleOn and the
// current point cleared, then Reset_plot_state.
void Begin_plot_run(PlotState& state, const PlotterEmulation& emulation);

// Plotter-unit coordinate of a user-unit one on `axis` (0 x, 1 y):
//   p1 + v*(p2-p1)/(umax-umin) - umin*(p2-p1)/(umax-umin)
// with each division truncating toward zero, as the plotters compute it. The
// products are formed wide, so nothing wraps; a result beyond 32 bits is
// clamped to the int32 range. A user window of zero width on the axis maps
// every value to p1 (the plotter would divide by zero).
std::int32_t Scale_to_plotter(const PlotState& state, int axis, std::int32_t v);

// User-unit coordinate of a plotter-unit one on `axis` (0 x, 1 y), the
// inverse of Scale_to_plotter:
//   v*(umax-umin)/(p2-p1) + umin - p1*(umax-umin)/(p2-p1)
// with each division truncating. Products are formed wide; results beyond 32
// bits saturate. Scaling points that coincide on the axis give umin.
std::int32_t Plotter_to_user(const PlotState& state, int axis, std::int32_t v);

// Scale_to_plotter for one axis with the parts that depend only on the
// scaling computed once: the same results, without a division per point
// where the numbers allow. Set() again when the scaling changes (Matches()
// tells).
class AxisScaler {
 public:
  void Set(const PlotState& state, int axis);
  bool Matches(const PlotState& state, int axis) const;
  std::int32_t operator()(std::int32_t v) const {
    if (!on_) return v;
    if (ratio_ != 0) {
      // The span divides the range: v * range / span is v * ratio_ exactly.
      const std::int64_t r = p1_ + v * ratio_ - offset_;  // |v * ratio_| < 2^62
      return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(r);
    }
    if (quick_) {
      // v * range_ fits in 64 bits (range within 31 bits). Below 2^53 the
      // quotient of two doubles, truncated, is the integer quotient: a
      // correctly rounded quotient never reaches the next integer.
      const std::int64_t n = v * range_;
      if (n < kExact && n > -kExact) {
        const std::int64_t q = static_cast<std::int64_t>(static_cast<double>(n) / span_d_);
        const std::int64_t r = p1_ + q - offset_;  // |q| < 2^53, |offset_| < 2^62
        return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(r);
      }
    }
    return Slow(v);
  }

 private:
  static constexpr std::int64_t kExact = std::int64_t{1} << 53;
  std::int32_t Slow(std::int32_t v) const;

  bool on_ = false;
  std::int32_t umin_ = 0, umax_ = 0, p1_ = 0, p2_ = 0;
  std::int64_t span_ = 1, range_ = 0, offset_ = 0;  // offset_ = umin * range / span
  double span_d_ = 1.0;                             // span_
  std::int64_t ratio_ = 0;                          // range_ / span_ when exact (and quick_), else 0
  bool quick_ = false;                              // span_ != 0, range within 31 bits
};

// Input P1 and P2 from the numbers an IP command actually carried:
//   4: P1 and P2 as given;
//   2: P1 as given, P2 moved by the same amount (P2 - P1 is kept);
//   0: the emulation's default P1 and P2;
//   more than 4: the first four; 1 or 3: an incomplete point, no change.
// Values are truncated toward zero (saturating). UserMin and UserMax are not
// touched.
void Apply_IP(PlotState& state, const PlotterEmulation& emulation, std::span<const float> numbers);

// Pen number limited to the pens that have widths and colours: <= 0 gives 0,
// > 8 gives 8.
constexpr int Pen_index(int pen) { return pen <= 0 ? 0 : pen > 8 ? 8 : pen; }

// Truncation toward zero into 32 bits with a defined result for every input:
// values beyond the range saturate, NaN gives 0.
inline std::int32_t Trunc_to_int32(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace plot
