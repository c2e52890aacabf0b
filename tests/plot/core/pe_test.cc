// Polyline-encoded data: the number decoder and the PE command.
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/plotread.h"
#include "tests/plot/core/plottext.h"

namespace {

using plot::PeEnd;
using plot::PlotPoint;
using plot_test::PlotText;

// A value in PE digits (the plotter-side encoding), least significant first.
std::string Encode(int value, bool eight_bit = true) {
  unsigned magnitude = value < 0 ? (static_cast<unsigned>(-value) << 1) | 1u : static_cast<unsigned>(value) << 1;
  const unsigned base = eight_bit ? 64 : 32;
  const int final_start = eight_bit ? 191 : 95;
  std::string out;
  while (magnitude >= base) {
    out += static_cast<char>(63 + magnitude % base);
    magnitude /= base;
  }
  out += static_cast<char>(final_start + magnitude);
  return out;
}

struct DecodeCase {
  const char* name;
  std::string text;
  bool eight_bit;
  int fraction_bits;
  int value;
  PeEnd how;
  std::string rest;
};

TEST(DecodePeNumber, DigitsSignAndFractionBits) {
  const DecodeCase cases[] = {
      {"? then 0xC3: digits 0 and 4", "?\xC3", true, 0, 128, PeEnd::Final, ""},
      {"one final digit", "\xC3X", true, 0, 2, PeEnd::Final, "X"},
      {"odd magnitude is negative", "\xC2", true, 0, -1, PeEnd::Final, ""},
      {"seven-bit mode, base 32", "?`", false, 0, 16, PeEnd::Final, ""},
      {"seven-bit: 94 still continues", "^b", false, 0, -63, PeEnd::Final, ""},  // 31 + 3 * 32
      {"seven-bit final limit is 95", "b", false, 0, -1, PeEnd::Final, ""},
      {"seven-bit takes 0xC3 as a final digit", "\xC3", false, 0, 50, PeEnd::Final, ""},
      {"fraction bits divide", "?\xC3", true, 2, 32, PeEnd::Final, ""},
      {"fraction truncates toward zero", "\xCD", true, 1, 3, PeEnd::Final, ""},
      {"negative fraction truncates toward zero", "\xCE", true, 1, -3, PeEnd::Final, ""},
      {"a ; cuts the number and stays", "??;PU", true, 0, 0, PeEnd::Cut, ";PU"},
      {"the end of the file cuts it", "??", true, 0, 0, PeEnd::Cut, ""},
      {"CR LF between digits is dropped", "?\r\n\xC3", true, 0, 128, PeEnd::Final, ""},
      {"64 digits without a final one", std::string(70, '@'), true, 0, 0, PeEnd::Cap, std::string(6, '@')},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotText p(c.text);
    PeEnd how = PeEnd::Final;
    const std::int32_t v = plot::Decode_pe_number(p.r(), c.eight_bit, c.fraction_bits, &how);
    if (c.how != PeEnd::Cap) {
      EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(how, c.how);
    EXPECT_EQ(p.Rest(), c.rest);
  }
}

TEST(DecodePeNumber, RoundTripsTheEncoding) {
  for (int v : {0, 1, -1, 31, -32, 1000, -1000, 123456, -654321, (1 << 29) - 1, -(1 << 29)}) {
    for (bool eight_bit : {true, false}) {
      SCOPED_TRACE(v);
      PlotText p(Encode(v, eight_bit));
      EXPECT_EQ(plot::Decode_pe_number(p.r(), eight_bit, 0), v);
    }
  }
}

TEST(ReadPeChar, DropsOnlyCrLfPairs) {
  PlotText p("\r\nA\rB\n");
  EXPECT_EQ(plot::Read_pe_char(p.r()), 'A');
  EXPECT_EQ(plot::Read_pe_char(p.r()), '\r');
  EXPECT_EQ(plot::Read_pe_char(p.r()), 'B');
  EXPECT_EQ(plot::Read_pe_char(p.r()), '\n');
}

struct Step {
  PlotPoint to;
  bool pen_down;
  friend bool operator==(const Step&, const Step&) = default;
};

class RecordingSink : public plot::PeSink {
 public:
  bool Move_or_draw(PlotPoint to, bool pen_down) override {
    steps.push_back({to, pen_down});
    return steps.size() < stop_after;
  }
  void Select_pen(std::int32_t pen) override { pens.push_back(pen); }
  std::vector<Step> steps;
  std::vector<int> pens;
  std::size_t stop_after = 1000;
};

class ParsePe : public ::testing::Test {
 protected:
  bool Run(const std::string& text, bool pen_down = false) {
    PlotText p(text);
    pen = pen_down;
    const bool ok = plot::Parse_pe(p.r(), state, pen, sink);
    rest = p.Rest();
    return ok;
  }
  std::string Pair(int x, int y, bool eight_bit = true) { return Encode(x, eight_bit) + Encode(y, eight_bit); }
  // Parts joined in order (appending only: GCC 12 warns falsely about the
  // insertion that "text" + string compiles to).
  static std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
  }

  plot::PlotState state;
  RecordingSink sink;
  bool pen = false;
  std::string rest;
};

TEST_F(ParsePe, RelativePairsDrawFromTheCurrentPoint) {
  state.CurX = 1000;
  state.CurY = 2000;
  EXPECT_TRUE(Run(Pair(10, -20) + Pair(5, 5) + ";PU"));
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{1010, 1980}, true}, {{1015, 1985}, true}}));
  EXPECT_EQ(rest, "PU");
  EXPECT_FALSE(pen);  // restored
}

TEST_F(ParsePe, PenUpAndAbsoluteApplyToOnePairOnly) {
  state.CurX = 7;
  EXPECT_TRUE(Run("<=" + Pair(100, 200) + Pair(1, 1) + "=" + Pair(-5, -6) + Pair(1, 1) + ";", true));
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{100, 200}, false}, {{101, 201}, true}, {{-5, -6}, true}, {{-4, -5}, true}}));
  EXPECT_TRUE(pen);
}

TEST_F(ParsePe, EndingInPenUpLeavesThePenUp) {
  EXPECT_TRUE(Run(Pair(1, 1) + "<;", true));
  EXPECT_FALSE(pen);
  EXPECT_TRUE(Run(Pair(1, 1) + ";", true));
  EXPECT_TRUE(pen);
  EXPECT_TRUE(Run(Pair(1, 1) + ";", false));
  EXPECT_FALSE(pen);
  EXPECT_TRUE(Run(Cat({"<", Pair(1, 1), ";"}), true));  // a pair came after the flag
  EXPECT_TRUE(pen);
}

TEST_F(ParsePe, FlagsWithTheEighthBitSet) {
  EXPECT_TRUE(Run("\xBC\xBD" + Pair(3, 4) + "\xBA" + Encode(2) + "\xBE" + Encode(1) + "\xBD" + Pair(9, 9) + ";"));
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{3, 4}, false}, {{4, 4}, true}}));
  EXPECT_EQ(sink.pens, (std::vector<int>{2}));
}

TEST_F(ParsePe, SevenBitModeAndFractionBitsLast) {
  EXPECT_TRUE(Run("7=" + Pair(300, 400, false) + ">" + Encode(2, false) + Pair(8, -8, false) + ";"));
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{300, 400}, true}, {{302, 398}, true}}));
}

TEST_F(ParsePe, SelectPenInsidePeIgnoresMinusOne) {
  EXPECT_TRUE(Run(Cat({":", Encode(3), Pair(1, 1), ":", Encode(-1), ":", Encode(12), ";"})));
  EXPECT_EQ(sink.pens, (std::vector<int>{3, 12}));
  EXPECT_EQ(sink.steps.size(), 1u);
}

TEST_F(ParsePe, PointsGoThroughTheUserScaling) {
  state.ScaleOn = true;
  state.UserMin = {0, 0};
  state.UserMax = {100, 100};
  state.P1 = {250, 596};
  state.P2 = {10250, 7796};
  EXPECT_TRUE(Run(Cat({"=", Pair(50, 50), ";"})));
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{5250, 4196}, true}}));
  EXPECT_EQ(state.CurX, 50);  // user units
}

TEST_F(ParsePe, StopsWhenTheSinkStops) {
  sink.stop_after = 1;
  EXPECT_FALSE(Run(Pair(1, 1) + Pair(2, 2) + ";"));
  EXPECT_EQ(sink.steps.size(), 1u);
}

TEST_F(ParsePe, CutPairsAreDroppedAndTheFileEndEndsTheCommand) {
  EXPECT_TRUE(Run(Cat({"=", Pair(5, 5), Encode(7), ";PU"})));  // y missing
  EXPECT_EQ(sink.steps, (std::vector<Step>{{{5, 5}, true}}));
  EXPECT_EQ(rest, "PU");
  sink.steps.clear();
  EXPECT_TRUE(Run(Cat({"=", Encode(5), "??"})));
  EXPECT_TRUE(sink.steps.empty());
  EXPECT_TRUE(Run(":"));
  EXPECT_TRUE(sink.pens.empty());
}

TEST_F(ParsePe, HugeNumbersSaturate) {
  // 64 digits of 63 in base 64 overflow any 32-bit value.
  EXPECT_TRUE(Run("=" + std::string(63, '~') + "\xFE" + Encode(0) + std::string(63, '~') + "\xFE" + "\xFE;"));
  ASSERT_EQ(sink.steps.size(), 2u);
  // The magnitude stops at INT32_MAX, whose lowest bit makes it negative.
  EXPECT_EQ(sink.steps[0].to, (PlotPoint{-(std::numeric_limits<std::int32_t>::max() / 2), 0}));
  EXPECT_EQ(rest, "");
}

}  // namespace
