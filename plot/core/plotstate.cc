/*
 * Sets up the interpreters' shared state and converts coordinates between user units and plotter
 * units. A run begins by taking the dialect from the emulation, and the reset then derives
 * dialect-dependent defaults from it. Scaling maps the user window onto P1 and P2 with integer
 * arithmetic that truncates each quotient separately; AxisScaler caches the constant parts of that
 * mapping and must give identical results. Changing P1, P2 or the window therefore makes a cached
 * scaler stale until it is set again.
 */
#include "plot/core/plotstate.h"

#include <cmath>
#include <limits>

namespace plot {
namespace {

std::int32_t Clamp_to_int32(__int128 v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The sum is formed in 128 bits because b, a difference of two int32 values, can itself need 33
// bits.
std::int32_t Saturating_add(std::int32_t a, std::int64_t b) { return Clamp_to_int32(static_cast<__int128>(a) + b); }

}  // namespace

void Reset_plot_state(PlotState& s, const PlotterEmulation& emulation) {
  s.PenDown = false;
  s.Absolute = true;
  s.P1 = emulation.P1;
  s.P2 = emulation.P2;
  // With the window equal to P1 and P2, scaling is the identity on an axis where they differ, so a
  // ScaleOn that survives the reset does no harm there.
  s.UserMin = s.P1;
  s.UserMax = s.P2;
  s.PenNumber = 1;
  s.PenWidth.fill(0.1f);
  s.ThickLines = false;
  s.CharHeight = 150.0f;
  switch (s.Dialect) {
    case PlotDialect::HPGL: s.LabelTerm = 3; break;     // ETX
    case PlotDialect::DMPL: s.LabelTerm = '_'; break;
    case PlotDialect::SPGL: s.LabelTerm = ';'; break;
  }
  const bool spgl = s.Dialect == PlotDialect::SPGL;
  s.UnitsPerInch = spgl ? 250 : 1016;
  // 250 units per inch is 98.4 per centimetre, kept as the whole number 98; 1016 / 2.54 is exactly
  // 400.
  s.UnitsPerCm = spgl ? 98 : 400;
  s.TickPlus = 50;
  s.TickMinus = 50;
  s.LineType = 0;
  s.LabelAngle = 0.0f;
  s.LabelOrigin = 1;
  s.TrPenDown = false;
  s.OutPenDown = false;
  s.LastOut = {-2000000, -2000000};
}

void Begin_plot_run(PlotState& s, const PlotterEmulation& emulation) {
  // Must precede the reset, which picks the label terminator and the units from Dialect.
  s.Dialect = emulation.dialect();
  s.ScaleOn = false;
  s.CurX = 0;
  s.CurY = 0;
  Reset_plot_state(s, emulation);
}

// The two quotients must not be merged into (v - umin) * range / span. With a window of 1..4, P1 =
// 0 and P2 = 10, v = 3 gives 30/3 - 10/3 = 10 - 3 = 7, while the merged form gives 20/3 = 6.
std::int32_t Scale_to_plotter(const PlotState& s, int axis, std::int32_t v) {
  if (!s.ScaleOn) return v;
  const bool y = axis != 0;
  const std::int64_t umin = y ? s.UserMin.y : s.UserMin.x;
  const std::int64_t umax = y ? s.UserMax.y : s.UserMax.x;
  const std::int64_t p1 = y ? s.P1.y : s.P1.x;
  const std::int64_t p2 = y ? s.P2.y : s.P2.x;
  const std::int64_t span = umax - umin;
  if (span == 0) return static_cast<std::int32_t>(p1);
  const std::int64_t range = p2 - p1;
  // Both products fit in 64 bits when the range does in 31: the common case,
  // without 128-bit arithmetic.
  constexpr std::int64_t k31 = std::int64_t{1} << 31;
  if (range < k31 && range > -k31) {
    const std::int64_t pa = v * range, pb = umin * range;
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    std::int64_t a, b;
    if (pa < kExact && pa > -kExact && pb < kExact && pb > -kExact) {
      // Below 2^53 the quotient of two doubles, truncated, is the integer
      // quotient: a correctly rounded quotient never reaches the next
      // integer. Much cheaper than a 64-bit division.
      const double d = static_cast<double>(span);
      a = static_cast<std::int64_t>(static_cast<double>(pa) / d);
      b = static_cast<std::int64_t>(static_cast<double>(pb) / d);
    } else {
      a = pa / span;
      b = pb / span;
    }
    return Clamp_to_int32(static_cast<__int128>(p1) + a - b);
  }
  const __int128 wide = static_cast<__int128>(range);
  // A range of 31 bits or more could push a product past 64 bits, so multiplication and division
  // are both done wide.
  return Clamp_to_int32(p1 + v * wide / span - umin * wide / span);
}

void AxisScaler::Set(const PlotState& s, int axis) {
  const bool y = axis != 0;
  on_ = s.ScaleOn;
  umin_ = y ? s.UserMin.y : s.UserMin.x;
  umax_ = y ? s.UserMax.y : s.UserMax.x;
  p1_ = y ? s.P1.y : s.P1.x;
  p2_ = y ? s.P2.y : s.P2.x;
  // Widened before subtracting: a window spanning the whole int32 range is 2^32 - 1 wide.
  span_ = static_cast<std::int64_t>(umax_) - umin_;
  range_ = static_cast<std::int64_t>(p2_) - p1_;
  constexpr std::int64_t k31 = std::int64_t{1} << 31;
  quick_ = span_ != 0 && range_ < k31 && range_ > -k31;
  if (quick_) {
    // Truncated on its own, as in Scale_to_plotter. When quick_ is false it keeps its old value,
    // which Slow then does not use.
    offset_ = static_cast<std::int64_t>(umin_) * range_ / span_;
    span_d_ = static_cast<double>(span_);
  }
  // A range of 10720 over a span of 1072 gives 10, so no division is needed per point. Testing
  // quick_ first keeps a zero span out of the modulo.
  ratio_ = quick_ && range_ % span_ == 0 ? range_ / span_ : 0;
}

// Compares the raw inputs rather than derived values, so a change to any of them is noticed.
bool AxisScaler::Matches(const PlotState& s, int axis) const {
  const bool y = axis != 0;
  return on_ == s.ScaleOn && umin_ == (y ? s.UserMin.y : s.UserMin.x) && umax_ == (y ? s.UserMax.y : s.UserMax.x) &&
         p1_ == (y ? s.P1.y : s.P1.x) && p2_ == (y ? s.P2.y : s.P2.x);
}

// Takes what the inline operator leaves: a zero span, a product of 2^53 or more, or a wide range.
std::int32_t AxisScaler::Slow(std::int32_t v) const {
  if (span_ == 0) return p1_;
  const __int128 range = range_;
  if (quick_) return Clamp_to_int32(static_cast<__int128>(p1_) + v * range_ / span_ - offset_);
  return Clamp_to_int32(p1_ + v * range / span_ - umin_ * range / span_);
}

// Truncation makes the round trip inexact: with a window of 1..4 and P1 = 0, P2 = 10, user 2
// scales to 3, which comes back as 9/10 + 1 = 1.
std::int32_t Plotter_to_user(const PlotState& s, int axis, std::int32_t v) {
  if (!s.ScaleOn) return v;
  const bool y = axis != 0;
  const __int128 umin = y ? s.UserMin.y : s.UserMin.x;
  const __int128 umax = y ? s.UserMax.y : s.UserMax.x;
  const __int128 p1 = y ? s.P1.y : s.P1.x;
  const __int128 p2 = y ? s.P2.y : s.P2.x;
  const __int128 range = p2 - p1;
  if (range == 0) return static_cast<std::int32_t>(umin);
  const __int128 span = umax - umin;
  const __int128 r = v * span / range + umin - p1 * span / range;
  return Clamp_to_int32(r);
}

void Apply_IP(PlotState& s, const PlotterEmulation& emulation, std::span<const float> n) {
  if (n.empty()) {
    s.P1 = emulation.P1;
    s.P2 = emulation.P2;
    return;
  }
  if (n.size() == 1 || n.size() == 3) return;
  const PlotPoint p1{Trunc_to_int32(n[0]), Trunc_to_int32(n[1])};
  if (n.size() == 2) {
    // Needs the old P1, which is why s.P1 is assigned last. From P1.x = 250 and P2.x = 10250, an
    // input of 0 moves P2.x to 10000.
    s.P2.x = Saturating_add(s.P2.x, static_cast<std::int64_t>(p1.x) - s.P1.x);
    s.P2.y = Saturating_add(s.P2.y, static_cast<std::int64_t>(p1.y) - s.P1.y);
  } else {
    s.P2 = {Trunc_to_int32(n[2]), Trunc_to_int32(n[3])};
  }
  s.P1 = p1;
}

}  // namespace plot
