// Commands the interpreters skip (output family, recognised ones with their
// parameters), unknown commands, device control, and bad input read to the
// end of the file.
#include "plot/core/ignored.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/plotcount.h"
#include "tests/plot/core/plottext.h"

namespace {

using plot::CommandKind;
using plot::PlotDialect;
using plot_test::PlotText;

// Skipping is tested from the single command up to the whole plot. Read_mnemonic takes the
// command's letters, Skip_command then consumes its parameters and reports them to a listener such
// as this one, and PlotText shows what is left in the stream. Read_device_control is tested in the
// same way from the character after the escape. The InterpretPlot tests run complete texts through
// Scan and judge them by counts and by the final plot state.
class Log : public plot::IgnoredListener {
 public:
  void Ignored_command(const plot::Token& token, int slot) override {
    // Builds a string of its own from the token's view, so the log does not depend on the token
    // staying alive.
    commands.emplace_back(token.view());
    slots.push_back(slot);
  }
  void Ignored_text(unsigned char c) override { text += static_cast<char>(c); }
  std::vector<std::string> commands;
  // Parallel to commands: both grow by one entry per call.
  std::vector<int> slots;
  std::string text;
};

// One command with its expected classification. The slot is -1 for an unknown command, which has
// no place in the table.
struct SkipCase {
  PlotDialect dialect;
  std::string input;
  CommandKind kind;
  int slot;
  std::string rest;  // where the next command starts
  std::string text;  // what the listener saw of the parameters
};

// The rest matters most: a skip that stops too early leaves numbers to be taken for coordinates,
// and one that goes too far swallows the next command.
TEST(SkipCommand, LeavesTheStreamAtTheNextCommand) {
  using K = CommandKind;
  const PlotDialect H = PlotDialect::HPGL, D = PlotDialect::DMPL, S = PlotDialect::SPGL;
  // A closing semicolon is consumed but not passed to the listener: "IW0,0,100,100;PU" logs
  // "0,0,100,100" and leaves "PU". Without one, the next letter ends the numbers, as in "VS10PU".
  // Semicolons inside quotes or label text are content. An unknown command keeps its parameters in
  // the stream, so "XY1,2;" leaves "1,2;".
  const SkipCase cases[] = {
      {H, "OI;PU", K::OutputFamily, 8, "PU", ""},
      {H, "OS;", K::OutputFamily, 8, "", ""},
      {H, "OIPU;", K::OutputFamily, 8, "PU;", ""},
      {H, "IW0,0,100,100;PU", K::Ignored, 16, "PU", "0,0,100,100"},
      {H, "IW;PU", K::Ignored, 16, "PU", ""},
      {H, "VS10PU", K::Ignored, 14, "PU", "10"},
      {H, "PS4;PU", K::Ignored, 56, "PU", "4"},
      {H, "IN;", K::Ignored, 111, "", ""},
      {H, "XY1,2;", K::Unknown, -1, "1,2;", ""},
      // HP-GL/2 commands and their parameter kinds.
      {H, "CO\"a;b\";PU", K::Ignored, plot::kSlotComment, "PU", "\"a;b\""},
      {H, "CO \"PA1,2;\"PU", K::Ignored, plot::kSlotComment, "PU", " \"PA1,2;\""},
      {H, "CO Concentric circles;PU", K::Ignored, plot::kSlotComment, "PU", " Concentric circles"},
      {H, "CO;PU", K::Ignored, plot::kSlotComment, "PU", ""},
      {H, "BLtext, PU;\x03;PU", K::Ignored, plot::kSlotBufferLabel, "PU", "text, PU;"},
      {H, "BLtext\x03PU", K::Ignored, plot::kSlotBufferLabel, "PU", "text"},
      {H, "SM*;PA", K::Ignored, plot::kSlotSymbolMode, "PA", "*"},
      {H, "SMA;PA", K::Ignored, plot::kSlotSymbolMode, "PA", "A"},
      {H, "SM;PA", K::Ignored, plot::kSlotSymbolMode, "PA", ""},
      {H, "BP1,\"my;plot\",5,1;PU", K::Ignored, 112, "PU", "1,\"my;plot\",5,1"},
      {H, "MC0TR1SP1", K::Ignored, 119, "TR1SP1", "0"},
      {H, "QL100;", K::Ignored, 123, "", "100"},
      {H, "WDhello\x03PU", K::Ignored, plot::kSlotWriteDisplay, "PU", "hello"},
      // DM/PL and SPGL: the numbers after an ignored command are its own.
      {D, "Z100 200 U", K::Ignored, 94, "U", "100 200 "},
      {D, "@ U", K::Ignored, 9, "U", " "},
      // The numbers after a DM/PL output-family command are its parameters.
      {D, "EF 12 U", K::OutputFamily, 8, "U", "12 "},
      {D, "X1", K::Unknown, -1, "1", ""},
      {S, "RE10,20;PU", K::Ignored, 24, "PU", "10,20"},
      {S, "IW0,0,100,100;DA", K::Ignored, 16, "DA", "0,0,100,100"},
      {S, "OI;DA", K::OutputFamily, 8, "DA", ""},
      {S, "CO1;", K::Unknown, -1, "1;", ""},  // HP-GL/2 only
      // Files that end inside a command.
      {H, "CO\"abc", K::Ignored, plot::kSlotComment, "", "\"abc"},
      {H, "BLabc", K::Ignored, plot::kSlotBufferLabel, "", "abc"},
      {H, "SM", K::Ignored, plot::kSlotSymbolMode, "", ""},
      {H, "IW1,2", K::Ignored, 16, "", "1,2"},
      {H, "OI", K::OutputFamily, 8, "", ""},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.input);
    // The dialect is given to the reader here and to the state below, so both work by the same
    // command set.
    PlotText p(c.input, c.dialect);
    plot::PlotState s;
    s.Dialect = c.dialect;
    plot::Reset_plot_state(s, plot::Default_emulation());
    // The mnemonic has to be read first, since Skip_command starts at the parameters.
    const plot::Token t = plot::Read_mnemonic(p.r());
    Log log;
    const plot::SkipResult result = plot::Skip_command(p.r(), s, t, &log);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.slot, c.slot);
    EXPECT_EQ(p.Rest(), c.rest);
    EXPECT_EQ(log.text, c.text);
    // Unknown commands are told to the caller by the result alone; the listener hears nothing.
    if (c.kind == K::Unknown) {
      EXPECT_TRUE(log.commands.empty());
    } else {
      // Comparing with a one-element list also catches a command announced twice.
      EXPECT_EQ(log.commands, std::vector<std::string>{std::string(t.view())});
      EXPECT_EQ(log.slots, std::vector<int>{c.slot});
    }
  }
}

// With '#' as terminator, the semicolon in "a;b" is label text, while the one right after '#' is
// consumed with the command.
TEST(SkipCommand, BufferLabelEndsAtTheCurrentLabelTerminator) {
  PlotText p("BLa;b#;PU");
  plot::PlotState s;
  plot::Reset_plot_state(s, plot::Default_emulation());
  // Set after the reset, which gives the state its starting values.
  s.LabelTerm = '#';
  const plot::Token t = plot::Read_mnemonic(p.r());
  // The listener is left out here; skipping works without one.
  EXPECT_EQ(plot::Skip_command(p.r(), s, t).kind, CommandKind::Ignored);
  EXPECT_EQ(p.Rest(), "PU");
}

struct DeviceCase {
  std::string input;  // after the ESC token
  plot::DeviceControl::Kind kind;
  // An int, since it holds either a byte or PlotReader::kEnd when nothing follows the escape.
  int command;
  std::string text;
  std::string rest;
};

TEST(DeviceControl, ColonWithinTenCharactersElseSkipToIn) {
  using K = plot::DeviceControl::Kind;
  // The limit is exact: ten characters before the colon are still delimited, an eleventh turns the
  // sequence into a skip that drops everything through the next "IN". That search ignores case
  // ("M1in;" leaves ";") and stops at the end of the input. The NUL row gives its length
  // explicitly, as a plain literal would end at the NUL.
  const DeviceCase cases[] = {
      {"B;PU", K::Plain, 'B', "", ";PU"},
      {"(;PU", K::Plain, '(', "", ";PU"},
      {"M10;13:PU", K::Delimited, 'M', "10;13", "PU"},
      {"I81;;17:PU", K::Delimited, 'I', "81;;17", "PU"},
      {"M0123456789:PU", K::Delimited, 'M', "0123456789", "PU"},
      {"M0123456789A:xINPU", K::SkippedToInitialize, 'M', "", "PU"},
      {"%0BBPINPS1", K::SkippedToInitialize, '%', "", "PS1"},
      {"M1in;", K::SkippedToInitialize, 'M', "", ";"},
      {"@ never ends", K::SkippedToInitialize, '@', "", ""},
      {std::string("\0:", 2), K::Delimited, 0, "", ""},
      {"", K::Plain, plot::PlotReader::kEnd, "", ""},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.input);
    PlotText p(c.input);
    const plot::DeviceControl dc = plot::Read_device_control(p.r());
    EXPECT_EQ(dc.kind, c.kind);
    EXPECT_EQ(dc.command, c.command);
    // Holds the characters between the command and the colon; after a skip it is empty, not a
    // partial text.
    EXPECT_EQ(dc.view(), c.text);
    EXPECT_EQ(p.Rest(), c.rest);
  }
}

// Runs a text through the counting interpreter; the final plot state goes to out when the caller
// wants it.
testsupport::PlotCounts Scan(const std::string& text, PlotDialect dialect, plot::PlotState* out = nullptr) {
  // These are the interface letters of the emulation lines; a dialect that is neither HPGL nor
  // SPGL gets 'D'.
  const char code = dialect == PlotDialect::HPGL ? 'H' : dialect == PlotDialect::SPGL ? 'S' : 'D';
  return testsupport::Count_plot_text(text, code, out);
}

TEST(InterpretPlot, ReadsAWholeHpGl2File) {
  // "\x1b" and "E" are separate literals because E is a hex digit and would otherwise extend the
  // escape.
  const std::string text =
      "\x1b%-12345X\x1b" "E\x1b%0BBPINPS11056,7977;CO\"made; by hand\";"
      "IP0,0,1016,1016;SC0,300,0,300;SP1PUPA0,0PW0.25;"
      "PD100,200,300,400;PE<=" "\xBF\xBF" "?\xC3\xC3;LBhello\x03;SM*;PA5,5;PUSP0;PG;";
  plot::PlotState s;
  const testsupport::PlotCounts counts = Scan(text, PlotDialect::HPGL, &s);
  EXPECT_EQ(counts.unknown, std::vector<std::string>{});
  EXPECT_EQ(counts.reads, 5);  // 0,0  100,200  300,400  PE  5,5
  // PE is one read but two moves, so four plain pairs plus two make six.
  EXPECT_EQ(counts.moves, 6);  // and in PE (0, 0) absolute, then (128, 2) relative
  EXPECT_EQ(counts.labels, 1);
  EXPECT_EQ(counts.stop, plot::InterpResult::Stop::End);
  EXPECT_EQ(s.P2, (plot::PlotPoint{1016, 1016}));
  // The last pair read is 5,5. It is kept as written although SC is in force.
  EXPECT_EQ(s.CurX, 5);
}

TEST(InterpretPlot, DmplAndSpglIgnoredNumbersAreNotCoordinates) {
  plot::PlotState s;
  // Two pairs count, 10 20 and 30 40. Were the numbers after Z taken as a point, there would be
  // three.
  EXPECT_EQ(Scan("A U 10 20 Z 300 400 D 30 40 ", PlotDialect::DMPL, &s).reads, 2);
  EXPECT_EQ(s.CurX, 30);
  EXPECT_EQ(Scan("MA10,20;RE300,400;DA30,40;", PlotDialect::SPGL, &s).reads, 2);
  EXPECT_EQ(s.CurY, 40);
}

TEST(InterpretPlot, UnknownCommandsAreNamed) {
  // The parameters left behind by XY are passed over without being listed as commands, and names
  // come in reading order.
  EXPECT_EQ(Scan("PA1,2;XY1,2;ZZ;PU;", PlotDialect::HPGL).unknown, (std::vector<std::string>{"XY", "ZZ"}));
}

// The bytes that end a plot end it for every output alike: a token that
// begins with 0xFF (as the end of the file reads), NUL, Ctrl-Z; DM/PL's @.
TEST(InterpretPlot, EndOfPlotBytes) {
  for (const char* end : {"\xFF\xFF", "\0", "\x1a"}) {
    // Going through unsigned char shows 0xFF as 255 and not as a negative number.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(end[0])));
    plot::PlotState s;
    // strlen gives 0 for the NUL case, so its length is set to 1. The PD after the end byte is the
    // probe: if it were read, there would be two reads and CurX would be 3.
    const testsupport::PlotCounts counts = Scan(std::string("PA1,2;") + std::string(end, end[0] ? std::strlen(end) : 1) + "PD3,4;", PlotDialect::HPGL, &s);
    EXPECT_EQ(counts.reads, 1);
    EXPECT_EQ(s.CurX, 1);
  }
  EXPECT_EQ(Scan("A D 1 2 @ D 3 4 ", PlotDialect::DMPL).reads, 1);
}

// Every command of every dialect, cut off after each kind of beginning of
// its parameters: the reader must come to the end of the file.
TEST(InterpretPlot, FileEndingInsideAnyCommandEndsThePlot) {
  // The last entry is built by count, since a "\0" literal would convert to an empty string and
  // repeat the first case.
  const std::string tails[] = {"", "1", "1,", "1,2", "-", "\"ab", "<=?", "\x1b", "(S1", "\x1b.M12", "\xFF", std::string(1, '\0')};
  for (PlotDialect d : {PlotDialect::HPGL, PlotDialect::DMPL, PlotDialect::SPGL}) {
    for (int slot = plot::kFirstMnemonicSlot; slot < plot::kSlotCount; ++slot) {
      const std::string_view m = plot::Slot_text(d, slot);
      // A slot without text has no command in this dialect.
      if (m.empty()) continue;
      for (const std::string& tail : tails) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(d) << " " << m << " + " << tail);
        plot::PlotState s;
        // The main check is that this call returns at all; a reader waiting for more parameters at
        // the end of the file would hang here.
        const testsupport::PlotCounts counts = Scan("PA1,1;" + std::string(m) + tail, d, &s);
        // An upper bound, because the number of points read depends on the command and the tail.
        EXPECT_LE(counts.reads, 3);
      }
    }
  }
}

}  // namespace
