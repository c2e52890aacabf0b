// Tokens, numbers, optional parameters and the byte source of the plot reader.
#include "plot/core/plotread.h"

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plot/core/plottext.h"
#include "tests/support/plotcount.h"

namespace {

using plot::PlotDialect;
using plot::PlotReader;
using plot_test::PlotText;

// The token stream as an interpreter sees it: mnemonics as their text, a
// number start pushed back and read as "#value".
std::vector<std::string> Tokens(std::string_view text, PlotDialect dialect) {
  PlotText p(text, dialect);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; ++guard) {
    const plot::Token t = plot::Read_mnemonic(p.r());
    if (t.end) break;
    if (plot::Is_number_start(t)) {
      p.r().Unget();
      char buf[32];
      std::snprintf(buf, sizeof buf, "#%g", static_cast<double>(plot::Read_number(p.r())));
      out.push_back(buf);
    } else {
      out.emplace_back(t.view());
    }
  }
  return out;
}

struct TokenCase {
  const char* name;
  PlotDialect dialect;
  std::string text;
  std::vector<std::string> tokens;
};

TEST(ReadMnemonic, SplitsTheStreamAsTheInterpretersDo) {
  const TokenCase cases[] = {
      {"lower case, blank before numbers", PlotDialect::HPGL, "pd 10,20;", {"PD", "#10", "#20"}},
      {"DM/PL spaces separate", PlotDialect::DMPL, "D 100 200 ", {"D", "#100", "#200"}},
      {"DM/PL E starts two letters", PlotDialect::DMPL, "EC5", {"EC", "#5"}},
      {"DM/PL C starts two letters", PlotDialect::DMPL, "CC1 2 3 ", {"CC", "#1", "#2", "#3"}},
      {"DM/PL lower-case e is one letter", PlotDialect::DMPL, "eU", {"E", "U"}},
      {"DM/PL other letters are one", PlotDialect::DMPL, "UDA", {"U", "D", "A"}},
      {"number across a line after the separator", PlotDialect::HPGL, "PA1000,\n2000;", {"PA", "#1000", "#2000"}},
      {"number broken across a line", PlotDialect::HPGL, "PA10\n00,0;", {"PA", "#1000", "#0"}},
      {"CR LF inside a number", PlotDialect::HPGL, "PA1\r\n5,2;", {"PA", "#15", "#2"}},
      {"letters apart on lines", PlotDialect::HPGL, "P\r\n U;", {"PU"}},
      {"comma not skipped before the second letter", PlotDialect::HPGL, "P,U", {"P,", "U"}},
      {"ETX and separators skipped before a token", PlotDialect::HPGL, ";\x03,;PU", {"PU"}},
      {"SPGL two letters", PlotDialect::SPGL, "ma10,20;da30,40;", {"MA", "#10", "#20", "DA", "#30", "#40"}},
      {"sign and point start numbers", PlotDialect::HPGL, "PR-5,+.5,.25", {"PR", "#-5", "#0.5", "#0.25"}},
      {"signs inside a run", PlotDialect::HPGL, "PA1-2,3", {"PA", "#1", "#3"}},
      {"an exponent letter ends the number", PlotDialect::HPGL, "PA1E5", {"PA", "#1", "E5"}},
      {"file ends inside a mnemonic", PlotDialect::HPGL, "PU;P", {"PU", "P"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokens(c.text, c.dialect), c.tokens);
  }
}

TEST(ReadMnemonic, EndOfFileTokenIsMarked) {
  PlotText p(" ;\r\n");
  const plot::Token t = plot::Read_mnemonic(p.r());
  EXPECT_TRUE(t.end);
  EXPECT_EQ(t.first(), 0xFF);
  EXPECT_TRUE(p.r().at_end());
}

TEST(ReadMnemonic, ByteFFAndNulAreOrdinaryBytes) {
  PlotText p(std::string("\xFF\xFFPU\0\0", 6));
  plot::Token t = plot::Read_mnemonic(p.r());
  EXPECT_FALSE(t.end);
  EXPECT_EQ(t.view(), "\xFF\xFF");
  EXPECT_FALSE(p.r().at_end());
  EXPECT_EQ(plot::Read_mnemonic(p.r()).view(), "PU");
  t = plot::Read_mnemonic(p.r());
  EXPECT_FALSE(t.end);
  EXPECT_EQ(t.view(), std::string_view("\0\0", 2));
  EXPECT_TRUE(plot::Read_mnemonic(p.r()).end);
}

TEST(ReadNumber, MissingPenNumberReadsZeroAndKeepsTheNextMnemonic) {
  PlotText p("PW0.5;PU");
  EXPECT_EQ(plot::Read_mnemonic(p.r()).view(), "PW");
  EXPECT_EQ(plot::Read_number(p.r()), 0.5f);
  EXPECT_EQ(plot::Read_number(p.r()), 0.0f);
  EXPECT_EQ(plot::Read_mnemonic(p.r()).view(), "PU");
}

TEST(ReadNumber, GoesThroughSinglePrecision) {
  PlotText p("20000001,16777217,-20000003");
  EXPECT_EQ(plot::Trunc_to_int32(plot::Read_number(p.r())), 20000000);
  EXPECT_EQ(plot::Trunc_to_int32(plot::Read_number(p.r())), 16777216);
  EXPECT_EQ(plot::Trunc_to_int32(plot::Read_number(p.r())), -20000004);
}

TEST(ReadNumber, ConsumesOnlyTheDialectsSeparator) {
  {
    PlotText p("5,6 7;");
    EXPECT_EQ(plot::Read_number(p.r()), 5.0f);
    EXPECT_EQ(p.Rest(), "6 7;");
  }
  {
    PlotText p("5 ,6");
    EXPECT_EQ(plot::Read_number(p.r()), 5.0f);
    EXPECT_EQ(p.Rest(), " ,6");
  }
  {
    PlotText p("5 6", PlotDialect::DMPL);
    EXPECT_EQ(plot::Read_number(p.r()), 5.0f);
    EXPECT_EQ(p.Rest(), "6");
  }
}

TEST(ReadNumber, TextBeyondTheBufferIsReadAndDropped) {
  // 40 digits: the first 27 make the value, all 40 are consumed.
  PlotText p("1" + std::string(39, '0') + ",7;PU");
  EXPECT_EQ(plot::Read_number(p.r()), 1e26f);
  EXPECT_EQ(plot::Read_number(p.r()), 7.0f);
  EXPECT_EQ(plot::Read_mnemonic(p.r()).view(), "PU");
}

TEST(ReadNumber, EmptyOrCutTextReadsZero) {
  for (const char* text : {"", "-", "+", ".", "+-5", ";;;", "PU"}) {
    SCOPED_TRACE(text);
    PlotText p(text);
    EXPECT_EQ(plot::Read_number(p.r()), 0.0f);
  }
}

TEST(NumberTextValue, AgreesWithStrtodOnEveryRunOfNumberCharacters) {
  std::mt19937 rng(1234);
  const char alphabet[] = "0123456789000111+-.";
  for (int i = 0; i < 200000; ++i) {
    std::string text(std::uniform_int_distribution<int>(0, plot::kNumberTextSize)(rng), ' ');
    for (char& ch : text) ch = alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(rng)];
    const float expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
    const float got = plot::Number_text_value(text);
    if (!(got == expected && std::signbit(got) == std::signbit(expected))) {
      ADD_FAILURE() << "text \"" << text << "\": " << got << " vs strtod " << expected;
      break;
    }
  }
}

TEST(ProbeTerminator, TakesOnlyTheTerminator) {
  {
    PlotText p(";5");
    EXPECT_TRUE(plot::Probe_terminator(p.r()));
    EXPECT_EQ(p.Rest(), "5");
  }
  {
    PlotText p("5;");
    EXPECT_FALSE(plot::Probe_terminator(p.r()));
    EXPECT_EQ(p.Rest(), "5;");
  }
  {
    PlotText p(" 5", PlotDialect::DMPL);
    EXPECT_TRUE(plot::Probe_terminator(p.r()));
  }
  {
    PlotText p("");
    EXPECT_FALSE(plot::Probe_terminator(p.r()));
    EXPECT_TRUE(p.r().at_end());
  }
}

struct ParameterCase {
  PlotDialect dialect;
  std::string text;
  int count;
  std::vector<float> stored;
  std::string rest;
};

TEST(ReadParameters, ReadsOnlyTheNumbersPresent) {
  const ParameterCase cases[] = {
      {PlotDialect::HPGL, "1,2,3,4;PU", 4, {1, 2, 3, 4}, "PU"},
      {PlotDialect::HPGL, "1,2;PU1,2;", 2, {1, 2}, "PU1,2;"},
      {PlotDialect::HPGL, "1 2PU", 2, {1, 2}, "PU"},
      {PlotDialect::HPGL, ";PA1,2", 0, {}, "PA1,2"},
      {PlotDialect::HPGL, "PA1,2", 0, {}, "PA1,2"},
      {PlotDialect::HPGL, "\r\n 5.5,\r\n-6;", 2, {5.5f, -6}, ""},
      {PlotDialect::HPGL, "1,2,3,4,5,6;SP1", 6, {1, 2, 3, 4}, "SP1"},
      {PlotDialect::HPGL, "", 0, {}, ""},
      {PlotDialect::SPGL, "7,8;MA", 2, {7, 8}, "MA"},
      {PlotDialect::DMPL, " 1 2 U", 2, {1, 2}, "U"},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.text);
    PlotText p(c.text, c.dialect);
    std::array<float, 4> out{};
    EXPECT_EQ(plot::Read_parameters(p.r(), out), c.count);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + static_cast<long>(c.stored.size())), c.stored);
    EXPECT_EQ(p.Rest(), c.rest);
  }
}

TEST(ReadCoordinatePair, RelativeAddsAndHugeValuesSaturate) {
  plot::PlotState s;
  s.CurX = 100;
  s.CurY = -100;
  s.Absolute = false;
  {
    PlotText p("5,-5;");
    EXPECT_EQ(plot::Read_coordinate_pair(p.r(), s), (plot::PlotPoint{105, -105}));
  }
  s.CurX = std::numeric_limits<std::int32_t>::max() - 1;
  s.CurY = std::numeric_limits<std::int32_t>::min() + 1;
  {
    PlotText p("10,-10;");
    EXPECT_EQ(plot::Read_coordinate_pair(p.r(), s),
              (plot::PlotPoint{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
  }
  s.Absolute = true;
  {
    PlotText p("99999999999999999999,-99999999999999999999;");
    EXPECT_EQ(plot::Read_coordinate_pair(p.r(), s),
              (plot::PlotPoint{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
  }
}

TEST(PlotReaderSource, EndIsStickyAndPushBackOfTheEndIsHarmless) {
  PlotText p("A");
  EXPECT_EQ(p.r().Get(), 'A');
  p.r().Unget();
  EXPECT_EQ(p.r().Get(), 'A');
  EXPECT_FALSE(p.r().at_end());
  EXPECT_EQ(p.r().Get(), PlotReader::kEnd);
  p.r().Unget();
  EXPECT_EQ(p.r().Get(), PlotReader::kEnd);
  EXPECT_TRUE(p.r().at_end());
}

TEST(PlotReaderSource, RewindWorksAcrossARefill) {
  // The mark stands a few bytes before the first refill of the buffer.
  const std::size_t chunk = 64 * 1024;
  std::string text(chunk - 4, ';');
  text += "ESC";
  PlotText p(text + "0123456789");
  for (std::size_t i = 0; i < chunk - 2; ++i) p.r().Get();
  const long long mark = p.r().position();
  std::string read;
  for (int i = 0; i < 8; ++i) read += static_cast<char>(p.r().Get());
  EXPECT_EQ(read, "C0123456");
  ASSERT_TRUE(p.r().Rewind(mark));
  EXPECT_EQ(p.Rest(), "C0123456789");
}

TEST(PlotReaderSource, RewindRefusesMarksTooFarBack) {
  PlotText p(std::string(40, 'x'));
  const long long mark = p.r().position();
  for (int i = 0; i <= PlotReader::kMaxRewind; ++i) p.r().Get();
  EXPECT_FALSE(p.r().Rewind(mark));
  EXPECT_EQ(p.r().position(), PlotReader::kMaxRewind + 1);
}

TEST(PlotReaderSource, LongFileStreamsThroughTheBuffer) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "PA" + std::to_string(i) + "," + std::to_string(-i) + ";";
  plot::PlotState s;
  const testsupport::PlotCounts counts = testsupport::Count_plot_text(text, 'H', &s);
  EXPECT_EQ(counts.reads, 30000);
  EXPECT_TRUE(counts.unknown.empty());
  EXPECT_EQ(s.CurX, 29999);
  EXPECT_EQ(s.CurY, -29999);
}

}  // namespace
