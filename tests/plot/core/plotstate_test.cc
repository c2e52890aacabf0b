// Interpreter state: the reset per dialect, user-unit scaling, input P1/P2,
// and the emulation record it starts from.
#include "plot/core/plotstate.h"

#include <array>
#include <climits>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/emulation.h"
#include "plot/core/plotread.h"
#include "tests/plot/core/plottext.h"

namespace {

using plot::PlotDialect;
using plot::PlotPoint;

struct ResetCase {
  char interface_code;
  PlotDialect dialect;
  unsigned char label_term;
  int per_inch, per_cm;
};

TEST(ResetPlotState, DependsOnTheDialect) {
  const ResetCase cases[] = {
      {'H', PlotDialect::HPGL, 3, 1016, 400},
      {'D', PlotDialect::DMPL, '_', 1016, 400},
      {'S', PlotDialect::SPGL, ';', 250, 98},
      {'X', PlotDialect::DMPL, '_', 1016, 400},  // any other code reads as DM/PL
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.interface_code);
    plot::PlotterEmulation e = plot::Default_emulation();
    e.interface_code[0] = c.interface_code;
    plot::PlotState s;
    s.PenNumber = 7;
    s.LabelTerm = 'x';
    s.PenThickness = 9;
    s.PlotMode = plot::kPlotModeDxf;
    plot::Begin_plot_run(s, e);
    EXPECT_EQ(s.Dialect, c.dialect);
    EXPECT_EQ(s.LabelTerm, c.label_term);
    EXPECT_EQ(s.UnitsPerInch, c.per_inch);
    EXPECT_EQ(s.UnitsPerCm, c.per_cm);
    EXPECT_EQ(s.PenNumber, 1);
    EXPECT_EQ(s.PenThickness, 9);  // not reset
    EXPECT_EQ(s.PlotMode, plot::kPlotModeDxf);
  }
}

TEST(ResetPlotState, StartsFromTheEmulationAndLeavesThePositionAlone) {
  plot::PlotState s;
  s.CurX = 5;
  s.ScaleOn = true;
  s.ThickLines = true;
  s.PenWidth[3] = 2.0f;
  plot::Reset_plot_state(s, plot::Default_emulation());
  EXPECT_EQ(s.P1, (PlotPoint{250, 596}));
  EXPECT_EQ(s.P2, (PlotPoint{10250, 7796}));
  EXPECT_EQ(s.UserMin, s.P1);
  EXPECT_EQ(s.UserMax, s.P2);
  EXPECT_EQ(s.PenWidth, (std::array<float, 9>{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}));
  EXPECT_FALSE(s.ThickLines);
  EXPECT_TRUE(s.Absolute);
  EXPECT_EQ(s.CharHeight, 150.0f);
  EXPECT_EQ(s.TickPlus, 50);
  EXPECT_EQ(s.TickMinus, 50);
  EXPECT_EQ(s.LabelOrigin, 1);
  EXPECT_EQ(s.LastOut, (PlotPoint{-2000000, -2000000}));
  EXPECT_EQ(s.CurX, 5);
  EXPECT_TRUE(s.ScaleOn);
  plot::Begin_plot_run(s, plot::Default_emulation());
  EXPECT_EQ(s.CurX, 0);
  EXPECT_FALSE(s.ScaleOn);
}

plot::PlotState Scaled(PlotPoint umin, PlotPoint umax, PlotPoint p1, PlotPoint p2) {
  plot::PlotState s;
  s.ScaleOn = true;
  s.UserMin = umin;
  s.UserMax = umax;
  s.P1 = p1;
  s.P2 = p2;
  return s;
}

TEST(ScaleToPlotter, IdentityWhenOffOrAfterAnEmptyScaleCommand) {
  plot::PlotState s;
  plot::Reset_plot_state(s, plot::Default_emulation());
  EXPECT_EQ(plot::Scale_to_plotter(s, 0, 1234), 1234);
  s.ScaleOn = true;  // SC; puts the user window back on P1, P2
  for (int v : {-7, 0, 250, 5000, 10250, 99999}) {
    EXPECT_EQ(plot::Scale_to_plotter(s, 0, v), v);
    EXPECT_EQ(plot::Scale_to_plotter(s, 1, v), v);
  }
}

TEST(ScaleToPlotter, EachDivisionTruncatesOnItsOwn) {
  // p1 + v*(p2-p1)/(umax-umin) - umin*(p2-p1)/(umax-umin) with umin 1, umax 4,
  // p1 0, p2 10: v = 3 gives 30/3 - 10/3 = 10 - 3 = 7, where one division of
  // (v - umin) would give 6.
  const plot::PlotState s = Scaled({1, 0}, {4, 100}, {0, 250}, {10, 10250});
  EXPECT_EQ(plot::Scale_to_plotter(s, 0, 3), 7);
  EXPECT_EQ(plot::Scale_to_plotter(s, 0, -2), -6 - 3);  // -20/3 truncates to -6
  EXPECT_EQ(plot::Scale_to_plotter(s, 1, 50), 5250);
}

TEST(ScaleToPlotter, DefinedForDegenerateAndHugeValues) {
  const plot::PlotState flat = Scaled({5, 5}, {5, 9}, {100, 200}, {900, 800});
  EXPECT_EQ(plot::Scale_to_plotter(flat, 0, 12345), 100);
  const int max = std::numeric_limits<std::int32_t>::max();
  const int min = std::numeric_limits<std::int32_t>::min();
  const plot::PlotState wide = Scaled({0, 0}, {1, 1}, {0, 0}, {max, max});
  EXPECT_EQ(plot::Scale_to_plotter(wide, 0, max), max);
  EXPECT_EQ(plot::Scale_to_plotter(wide, 0, min), min);
}

// The quick paths (64-bit products, doubles below 2^53, the scaler's
// reciprocal) give the exact integer formula's result, truncations
// included, over all magnitudes.
TEST(ScaleToPlotter, QuickPathsAgreeWithTheWideFormula) {
  std::mt19937 rng(7);
  plot::PlotState s;
  s.ScaleOn = true;
  for (int i = 0; i < 200000; ++i) {
    const int bits = 1 + static_cast<int>(rng() % 31);
    auto value = [&] { return static_cast<std::int32_t>(static_cast<std::int64_t>(rng() % (2ull << bits)) - (1ll << bits)); };
    s.UserMin = {value(), value()};
    s.UserMax = {value(), value()};
    s.P1 = {value(), value()};
    s.P2 = {value(), value()};
    const std::int32_t v = value();
    const __int128 span = static_cast<__int128>(s.UserMax.x) - s.UserMin.x;
    if (span == 0) continue;
    const __int128 range = static_cast<__int128>(s.P2.x) - s.P1.x;
    __int128 want = s.P1.x + v * range / span - s.UserMin.x * range / span;
    want = want > INT32_MAX ? INT32_MAX : want < INT32_MIN ? INT32_MIN : want;
    ASSERT_EQ(plot::Scale_to_plotter(s, 0, v), static_cast<std::int32_t>(want)) << i;
    plot::AxisScaler scaler;
    scaler.Set(s, 0);
    ASSERT_EQ(scaler(v), static_cast<std::int32_t>(want)) << i;
  }
}

TEST(ApplyIp, FourTwoAndNoNumbers) {
  const plot::PlotterEmulation e = plot::Default_emulation();
  plot::PlotState s;
  plot::Reset_plot_state(s, e);
  const float four[] = {100, 200, 3100, 4200};
  plot::Apply_IP(s, e, four);
  EXPECT_EQ(s.P1, (PlotPoint{100, 200}));
  EXPECT_EQ(s.P2, (PlotPoint{3100, 4200}));
  const float two[] = {1000, 1000};
  plot::Apply_IP(s, e, two);  // P2 moves with P1
  EXPECT_EQ(s.P1, (PlotPoint{1000, 1000}));
  EXPECT_EQ(s.P2, (PlotPoint{4000, 5000}));
  for (std::size_t odd : {1u, 3u}) {
    plot::Apply_IP(s, e, std::span<const float>(four, odd));
    EXPECT_EQ(s.P1, (PlotPoint{1000, 1000}));
  }
  plot::Apply_IP(s, e, {});
  EXPECT_EQ(s.P1, e.P1);
  EXPECT_EQ(s.P2, e.P2);
  EXPECT_EQ(s.UserMin, e.P1);  // never touched
}

TEST(ApplyIp, TwoNumbersAsRealFilesWriteThemKeepTheNextCommand) {
  const plot::PlotterEmulation e = plot::Default_emulation();
  plot_test::PlotText p("IP3500,300;PU87,25;");
  plot::PlotState s;
  plot::Begin_plot_run(s, e);
  ASSERT_EQ(plot::Read_mnemonic(p.r()).view(), "IP");
  std::array<float, 4> n{};
  const int count = plot::Read_parameters(p.r(), n);
  ASSERT_EQ(count, 2);
  plot::Apply_IP(s, e, std::span<const float>(n.data(), 2));
  EXPECT_EQ(s.P1, (PlotPoint{3500, 300}));
  EXPECT_EQ(s.P2, (PlotPoint{10250 + 3250, 7796 - 296}));
  EXPECT_EQ(plot::Read_mnemonic(p.r()).view(), "PU");
}

TEST(Emulation, DefaultRecordBytes) {
  std::array<std::uint8_t, plot::kEmulationSize> expected{};
  const char* model = "HP7475";
  for (int i = 0; model[i]; ++i) expected[i] = static_cast<std::uint8_t>(model[i]);
  expected[20] = 'H';
  expected[22] = 'A';
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(37, 10720);
  put32(41, 8168);
  put32(45, 250);
  put32(49, 596);
  put32(53, 10250);
  put32(57, 7796);
  EXPECT_EQ(plot::Encode_emulation(plot::Default_emulation()), expected);
  // 10720 = 0x29E0, low byte first.
  EXPECT_EQ(expected[37], 0xE0);
  EXPECT_EQ(expected[38], 0x29);
}

TEST(Emulation, RoundTripsEveryByte) {
  std::array<std::uint8_t, plot::kEmulationSize> bytes;
  for (int i = 0; i < plot::kEmulationSize; ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i * 7);
  const plot::PlotterEmulation e = plot::Decode_emulation(bytes);
  EXPECT_EQ(plot::Encode_emulation(e), bytes);
  EXPECT_EQ(e.model_name().size(), 20u);  // no NUL: the whole field, no further
  EXPECT_EQ(e.size_code().size(), 5u);

  plot::PlotterEmulation f;
  plot::Set_field(f.model, "DXY-1300-with-a-long-name");
  plot::Set_field(f.interface_code, "S");
  plot::Set_field(f.size, "A3");
  f.rotate = 1;
  f.low = {-100, -200};
  f.high = {std::numeric_limits<std::int32_t>::max(), 40000};
  f.P1 = {std::numeric_limits<std::int32_t>::min(), 1};
  f.P2 = {2, -3};
  f.next = 0xDEADBEEF;
  const auto encoded = plot::Encode_emulation(f);
  EXPECT_EQ(encoded[27], 1);
  EXPECT_EQ(encoded[28], 0);
  EXPECT_EQ(encoded[29], 0x9C);  // -100
  EXPECT_EQ(encoded[32], 0xFF);
  const plot::PlotterEmulation g = plot::Decode_emulation(encoded);
  EXPECT_EQ(g, f);
  EXPECT_EQ(g.model_name(), "DXY-1300-with-a-lon");
  EXPECT_EQ(g.dialect(), PlotDialect::SPGL);
  EXPECT_TRUE(g.rotated());
  EXPECT_TRUE(g.scaling_points_entered());
}

}  // namespace
