// Plots translated to DXF, case by case, in both encodings; every file the
// cases write is read back by ezdxf.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"
#include "tests/plot/core/translation.h"

namespace {

using plot::PlotDialect;
using plot::TranslateResult;
using plot_test::Workspace;

// A polyline-encoded number: sign in the lowest bit, base-64 (eight-bit) or
// base-32 (seven-bit) digits least significant first, the last one marked.
std::string Pe(int v, bool seven_bit = false) {
  unsigned m = 2u * static_cast<unsigned>(v < 0 ? -v : v) + (v < 0 ? 1u : 0u);
  const unsigned base = seven_bit ? 32 : 64, final = seven_bit ? 95 : 191;
  std::string out;
  while (m >= base) {
    out += static_cast<char>(63 + m % base);
    m /= base;
  }
  out += static_cast<char>(final + m);
  return out;
}

struct DxfCase {
  const char* name;
  PlotDialect dialect;
  std::string plot;
  std::string entities;
};

const std::vector<DxfCase>& Cases() {
  static const std::vector<DxfCase> cases = {
      {"pen_chains", PlotDialect::HPGL, "PU;PA100,100;PD200,200,300,100;PR100,0;PU;PR0,100;PD0,100;",
       "LINE 6=CONTINUOUS 8=1 10=100 20=100 11=200 21=200\n"
       "LINE 6=CONTINUOUS 8=1 10=200 20=200 11=300 21=100\n"
       "LINE 6=CONTINUOUS 8=1 10=300 20=100 11=400 21=100\n"
       "LINE 6=CONTINUOUS 8=1 10=400 20=200 11=400 21=300"},
      {"lower_case_and_zero_length", PlotDialect::HPGL, "pu;pa 10,20;pd 10,20;",
       "LINE 6=CONTINUOUS 8=1 10=10 20=20 11=10 21=20"},
      // Eight-bit PE: pen up for an absolute pair, then a relative one drawn;
      // seven-bit PE with one fraction bit and a pen change inside.
      {"polyline_encoded", PlotDialect::HPGL,
       "PU;PE<=" + Pe(1000) + Pe(1000) + Pe(100) + Pe(0) + ";PE7>" + Pe(1, true) + Pe(201, true) + Pe(0, true) +
           ":" + Pe(3, true) + Pe(0, true) + Pe(200, true) + ";PA0,0;",
       "LINE 6=CONTINUOUS 8=1 10=1000 20=1000 11=1100 21=1000\n"
       "LINE 6=CONTINUOUS 8=1 10=1100 20=1000 11=1200 21=1000\n"
       "LINE 6=CONTINUOUS 8=3 10=1200 20=1000 11=1200 21=1100"},
      {"pe_ending_pen_up", PlotDialect::HPGL, "PD;PE" + Pe(10) + Pe(0) + "<;PA0,0;",
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=10 21=0"},
      {"scale", PlotDialect::HPGL, "IP0,0,10000,10000;SC0,100,0,100;PU10,10;PD20,20;SC;PD3000,3000;",
       "LINE 6=CONTINUOUS 8=1 10=1000 20=1000 11=2000 21=2000\n"
       "LINE 6=CONTINUOUS 8=1 10=2000 20=2000 11=3000 21=3000"},
      // Type 2: the maxima are multiplied by P2; a type 1 is consumed and
      // draws nothing.
      {"scale_type_2", PlotDialect::HPGL, "IP0,0,1000,1000;SC0,2,0,4,2;PU0,0;PD1000,1000;",
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=500 21=250"},
      {"scale_type_1", PlotDialect::HPGL, "IP0,0,1000,1000;SC0,100,0,100,1,50,50;PD;PA10,10;",
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=100 21=100"},
      // Two numbers move P1 and keep P2 - P1; none restore the defaults.
      {"input_p1_p2", PlotDialect::HPGL, "IP100,200;SC0,10,0,10;PU0,0;PD10,10;IP;PU0,0;PD10,10;",
       "LINE 6=CONTINUOUS 8=1 10=100 20=200 11=10100 21=7400\n"
       "LINE 6=CONTINUOUS 8=1 10=250 20=596 11=10250 21=7796"},
      // Default ticks span 0.5 % of the scaling points each way; the pen
      // returns to the foot of a tick in the state it was in.
      {"ticks", PlotDialect::HPGL, "PA1000,1000;XT;PD;PA2000,1000;TL2;YT;PA3000,1000;TL;XT;",
       "LINE 6=CONTINUOUS 8=1 10=1000 20=964 11=1000 21=1036\n"
       "LINE 6=CONTINUOUS 8=1 10=1000 20=1000 11=2000 21=1000\n"
       "LINE 6=CONTINUOUS 8=1 10=2000 20=1000 11=2200 21=1000\n"
       "LINE 6=CONTINUOUS 8=1 10=2000 20=1000 11=3000 21=1000\n"
       "LINE 6=CONTINUOUS 8=1 10=3000 20=964 11=3000 21=1036"},
      {"circle", PlotDialect::HPGL, "PA1000,1000;PD;CI500;PA0,0;CI200,5;",
       "CIRCLE 8=1 10=1000 20=1000 40=500\nCIRCLE 8=1 10=0 20=0 40=200"},
      // Under scaling a radius takes the x factor only: 10 * 2000 / 200.
      {"scaled_circle", PlotDialect::HPGL, "IP0,0,2000,2000;SC-100,100,-100,100;PA0,0;CI10;",
       "CIRCLE 8=1 10=1000 20=1000 40=100"},
      // Start angle 30, sweep -90: from -60 to 30; the pen goes on from the
      // arc's end as drawn (on the radius 999 written), relative moves too.
      {"arc_negative_sweep", PlotDialect::HPGL, "PA866,500;AA0,0,-90;PD;PR10,0;",
       "ARC 8=1 10=0 20=0 40=999 50=-60 51=30\n"
       "LINE 6=CONTINUOUS 8=1 10=499 20=-865 11=509 21=-865"},
      // 141 x cos 55 degrees: the line starts at the arc's end, 80, not at
      // 81 from the untruncated radius.
      {"arc_end_on_the_written_radius", PlotDialect::HPGL, "PU;PA100,100;AA0,0,10;PD0,0;",
       "ARC 8=1 10=0 20=0 40=141 50=45 51=55\n"
       "LINE 6=CONTINUOUS 8=1 10=80 20=115 11=0 21=0"},
      // Under scaling the end is taken in plotter units and the user point
      // is its image: the next line starts on the arc (radius 2000 from the
      // centre (2000, 2000)), not up to 100 units off it.
      {"arc_end_under_scaling", PlotDialect::HPGL, "IP0,0,4000,4000;SC0,40,0,40;PA40,20;AA20,20,45;PD;PR0,0;",
       "ARC 8=1 10=2000 20=2000 40=2000 50=0 51=45\n"
       "LINE 6=CONTINUOUS 8=1 10=3414 20=3414 11=3400 21=3400"},
      // The numbers after a DM/PL output-family command are its parameters:
      // no stray line to (3, 0).
      {"dmpl_output_family_parameters", PlotDialect::DMPL, "U 0 0 D 10 10 EF 3 D 20 20 ",
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=10 21=10\nLINE 6=CONTINUOUS 8=1 10=10 20=10 11=20 21=20"},
      // A DM/PL relative circle centre moves the user point (to 110, 0) but
      // not the pen (at 100, 0): the arc's radius is the pen's, 100, and the
      // pen goes on from the arc's end (0, 100), not from (0, 110).
      {"dmpl_arc_after_relative_circle", PlotDialect::DMPL, "A U 100 0 R CC 10 0 50 CA -110 0 90 A D 0 0 ",
       "CIRCLE 8=1 10=110 20=0 40=50\nARC 8=1 10=0 20=0 40=100 50=0 51=90\n"
       "LINE 6=CONTINUOUS 8=1 10=0 20=100 11=0 21=0"},
      {"arc_positive_sweep_chord", PlotDialect::HPGL, "PA1000,0;AA0,0,90,5;",
       "ARC 8=1 10=0 20=0 40=1000 50=0 51=90"},
      {"label_and_terminator", PlotDialect::HPGL, "PA100,200;LBAB\r\nC\x03PA0,0;DT#;LBxy#PD10,0;",
       "TEXT 8=1 10=100 20=200 40=150 1=ABC 72=0\n"
       "TEXT 8=1 10=0 20=0 40=150 1=xy 72=0\n"
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=10 21=0"},
      {"label_without_terminator", PlotDialect::HPGL, "PA5,5;LBto the end", "TEXT 8=1 10=5 20=5 40=150 1=to the end 72=0"},
      {"label_direction_and_size", PlotDialect::HPGL, "DI0,1;SI0.25,0.5;LBA\x03SR1,2;DI1,1;LBB\x03" "DI;SI;LBC\x03",
       "TEXT 8=1 10=0 20=0 40=200 1=A 50=90 72=0\n"
       "TEXT 8=1 10=0 20=0 40=144 1=B 50=45 72=0\n"
       "TEXT 8=1 10=0 20=0 40=150 1=C 72=0"},
      {"label_origin_centre", PlotDialect::HPGL, "PA1000,1000;LO5;LBABC\x03LO3;LBAB\x03",
       "TEXT 8=1 10=1000 20=1000 40=150 1=ABC 72=4 11=998 21=1075\n"
       "TEXT 8=1 10=1000 20=1000 40=150 1=AB 72=2 11=998 21=1000"},
      // A width counts from the next pen selection; until then pen 1's 0.1 cm.
      {"fat_lines", PlotDialect::HPGL, "PW0.5,1;PD100,0;SP1;PD200,0;",
       "POLYLINE 8=1 66=1 10=0 20=0 30=0 40=40 41=40\nVERTEX 8=1 10=0 20=0\nVERTEX 8=1 10=100 20=0\nSEQEND 8=1\n"
       "POLYLINE 8=1 66=1 10=0 20=0 30=0 40=200 41=200\nVERTEX 8=1 10=100 20=0\nVERTEX 8=1 10=200 20=0\n"
       "SEQEND 8=1"},
      {"line_types", PlotDialect::HPGL, "LT1;PD1,0;LT2,4;PD2,0;LT8;PD3,0;LT9;PD4,0;LT-1;PD5,0;LT;PD6,0;LT6PD7,0;",
       "LINE 6=DOT 8=1 10=0 20=0 11=1 21=0\n"
       "LINE 6=HIDDEN 8=1 10=1 20=0 11=2 21=0\n"
       "LINE 6=DIVIDE 8=1 10=2 20=0 11=3 21=0\n"
       "LINE 6=CONTINUOUS 8=1 10=3 20=0 11=4 21=0\n"
       "LINE 6=CONTINUOUS 8=1 10=4 20=0 11=5 21=0\n"
       "LINE 6=CONTINUOUS 8=1 10=5 20=0 11=6 21=0\n"
       "LINE 6=PHANTOM 8=1 10=6 20=0 11=7 21=0"},
      {"ignored_and_device_control", PlotDialect::HPGL,
       "IN;OI;VS10;IW0,0,100,100;\x1b.B\x1b.M10;13:\x1b.Nabcdefghijklmn;IN;BP;CO\"a;PD\";PD100,0;",
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=100 21=0"},
      {"nul_ends_the_plot", PlotDialect::HPGL, std::string("PD100,0;\0PD200,0;", 17),
       "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=100 21=0"},
      {"file_ends_inside_commands", PlotDialect::HPGL, "PD100,0,200", "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=100 21=0\n"
                                                                     "LINE 6=CONTINUOUS 8=1 10=100 20=0 11=200 21=0"},
      {"dmpl", PlotDialect::DMPL, "U 100,100 D 200,200 300,100 P3 R D 0,100 A CC500 500 100 ",
       "LINE 6=CONTINUOUS 8=1 10=100 20=100 11=200 21=200\n"
       "LINE 6=CONTINUOUS 8=1 10=200 20=200 11=300 21=100\n"
       "LINE 6=CONTINUOUS 8=3 10=300 20=100 11=300 21=200\n"
       "CIRCLE 8=3 10=500 20=500 40=100"},
      // DM/PL label options: the direction applies now, the size from the
      // next label; ET sets the terminator.
      {"dmpl_labels", PlotDialect::DMPL, "S(X0,Y1,S10)UP_ ET35 SB# ", "TEXT 8=1 10=0 20=0 40=150 1=UP 50=90 72=0\n"
                                                                     "TEXT 8=1 10=0 20=0 40=70 1=B 50=90 72=0"},
      {"dmpl_end_of_plot", PlotDialect::DMPL, "D 10,0 @ D 20,0 ", "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=10 21=0"},
      {"spgl", PlotDialect::SPGL, "MA100,100;DA200,200;DR0,100;MR10,0;TD35;TXAB#CI0,0,50;",
       "LINE 6=CONTINUOUS 8=1 10=100 20=100 11=200 21=200\n"
       "LINE 6=CONTINUOUS 8=1 10=200 20=200 11=200 21=300\n"
       "TEXT 8=1 10=210 20=300 40=150 1=AB 72=0\n"
       "CIRCLE 8=1 10=210 20=300 40=50"},
  };
  return cases;
}

class DxfTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    w.settings.DxfScale = 1.0f;
  }
  Workspace w;
};

TEST_F(DxfTranslation, CasesGiveTheirEntitiesInBothEncodings) {
  for (const DxfCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w.Dxf_entities(c.plot, c.dialect), c.entities);
  }
}

TEST_F(DxfTranslation, FatLinesOffGiveLines) {
  w.settings.FatPolylines = false;
  EXPECT_EQ(w.Dxf_entities("PW0.5,1;SP1;PD200,0;"), "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=200 21=0");
}

// The layer is the pen's colour word: pen 0 -> 0, pen 1 -> 11, pen 3 -> 13,
// pen 8 (and any above) -> 3. SP; selects pen 1; a pen chosen inside PE data
// takes its layer the same way.
TEST_F(DxfTranslation, SelectedPensGiveTheirColourLayers) {
  w.settings.PenColor = {0, 11, 2, 13, 4, 5, 6, 7, 3};
  EXPECT_EQ(w.Dxf_entities("SP;PD1,0;SP0;PD2,0;SP12;PD3,0;SP3;PD4,0;PE:" + Pe(0) + Pe(1) + Pe(0) + ";"),
            "LINE 6=CONTINUOUS 8=11 10=0 20=0 11=1 21=0\n"
            "LINE 6=CONTINUOUS 8=0 10=1 20=0 11=2 21=0\n"
            "LINE 6=CONTINUOUS 8=3 10=2 20=0 11=3 21=0\n"
            "LINE 6=CONTINUOUS 8=13 10=3 20=0 11=4 21=0\n"
            "LINE 6=CONTINUOUS 8=0 10=4 20=0 11=5 21=0");
}

TEST_F(DxfTranslation, EveryLabelOriginHasItsJustification) {
  const int expected[20] = {0, 0, 1, 2, 1, 4, 2, 1, 4, 2, 0, 0, 1, 2, 1, 4, 2, 1, 4, 2};
  for (int lo = 0; lo <= 21; ++lo) {
    SCOPED_TRACE(lo);
    const int j = lo < 20 ? expected[lo] : 0;
    std::string want = "TEXT 8=1 10=1000 20=1000 40=150 1=ABC 72=" + std::to_string(j);
    if (j == 1) want += " 11=998 21=1000";
    if (j == 2) want += " 11=997 21=1000";
    if (j == 4) want += " 11=998 21=1075";
    EXPECT_EQ(w.Dxf_entities("PA1000,1000;LO" + std::to_string(lo) + ";LBABC\x03"), want);
  }
}

TEST_F(DxfTranslation, CountersAndProgressWindow) {
  const auto t = w.Run("PU;PA100,100;PD200,200,300,100;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Completed);
  EXPECT_EQ(t.result.commands, 3);
  EXPECT_EQ(t.result.SegmentCount, 2);
  EXPECT_EQ(t.ui.Progress_text(),
            " Generating ASCII DXF File... \nCommands scanned: 3\nVectors written:  2\n>>> Hit Esc to abort <<<\n");
  EXPECT_EQ(t.ui.help_category, 6);
  EXPECT_FALSE(t.ui.dialogue_shown);
  EXPECT_EQ(t.result.output_path, w.Path("PLOT.DXF").string());
  w.settings.BinaryDxf = true;
  EXPECT_EQ(w.Run("PD1,1;").ui.title, " Generating Binary DXF File... ");
}

TEST_F(DxfTranslation, UnknownCommandStopsWithError18AndWritesNothing) {
  const auto t = w.Run("PD100,0;XY1,2;PD200,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Failed);
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].code, 18);
  EXPECT_EQ(t.ui.errors[0].message, "Unrecognized plot command: XY");
  EXPECT_FALSE(std::filesystem::exists(w.Path("PLOT.DXF")));
  EXPECT_FALSE(std::filesystem::exists(w.Path("QUILRN.T$$")));
}

TEST_F(DxfTranslation, ScaleWithoutScalingPointsReportsError3AndGoesOn) {
  w.settings.Emulation.P1 = {};
  w.settings.Emulation.P2 = {};
  const auto t = w.Run("SC0,100,0,100;PD100,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Completed);
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].message, "Scale command encountered and scaling points not set.");
  EXPECT_EQ(plot_test::Entities(plot_test::Ascii_groups(t.output)), "LINE 6=CONTINUOUS 8=1 10=0 20=0 11=100 21=0");
}

TEST_F(DxfTranslation, LogOfIgnoredCommands) {
  w.settings.LogIgnored = true;
  const auto t = w.Run("IN;OI;VS10;IW0,0,100,100;PD100,0;\x1b.B");
  EXPECT_EQ(t.result.end, TranslateResult::End::Completed);
  EXPECT_EQ(t.result.log_path, w.Path("PLOT.LOG").string());
  EXPECT_EQ(t.log, "Commands ignored during creation of: " + w.Path("PLOT.DXF").string() +
                       "\nIN: IN\nO: IO\nVS: VS10\nIW: IW0,0,100,100\nCompleted.\n");
  // A view translation logs circles and labels, which it leaves out.
  const auto clipped = w.Run("PA10,20;CI5;LBHi\x03", PlotDialect::HPGL, true, true);
  EXPECT_EQ(clipped.log, "Commands ignored during creation of: " + w.Path("PLOT.DXF").string() +
                             "\nFollowing circle at 10,20:\nCI: CI5\nLB at 10,20: Hi\nCompleted.\n");
  EXPECT_EQ(plot_test::Entities(plot_test::Ascii_groups(clipped.output)), "");
}

// Every DXF of the cases, in both encodings, as ezdxf reads it.
TEST(DxfReadBack, EzdxfReadsEveryCaseInBothEncodings) {
  Workspace w;
  std::vector<std::filesystem::path> files;
  std::vector<std::string> expected;
  int n = 0;
  for (const DxfCase& c : Cases()) {
    for (bool binary : {false, true}) {
      w.settings.BinaryDxf = binary;
      const auto t = w.Run(c.plot, c.dialect);
      const std::filesystem::path copy = w.Path("case" + std::to_string(n++) + ".dxf");
      plot_test::Write_file(copy, t.output);
      files.push_back(copy);
      expected.push_back(plot_test::Entity_counts(binary ? plot_test::Binary_groups(t.output)
                                                         : plot_test::Ascii_groups(t.output)));
    }
  }
  const std::vector<std::string> counts = plot_test::Ezdxf_counts(files);
  ASSERT_EQ(counts.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(counts[i], expected[i]) << Cases()[i / 2].name;
}

}  // namespace

namespace {

// An existing output survives every way a translation can end early, and no
// temporary file stays behind.
class AtomicOutput : public ::testing::Test {
 protected:
  void SetUp() override { plot_test::Write_file(w.Path("PLOT.DXF"), "old drawing"); }
  void ExpectUntouched() {
    EXPECT_EQ(plot_test::Read_file(w.Path("PLOT.DXF")), "old drawing");
    EXPECT_FALSE(std::filesystem::exists(w.Path("QUILRN.T$$")));
  }
  Workspace w;
};

TEST_F(AtomicOutput, EscAborts) {
  w.settings.LogIgnored = true;
  w.ui.abort_on_poll = 3;
  const auto t = w.Run("PD100,0;PD200,0;PD300,0;PD400,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Aborted);
  EXPECT_EQ(t.result.SegmentCount, 1);  // polled before PD, 100,0 and the second PD
  EXPECT_TRUE(t.log.ends_with("\nAborted.\n"));
  ExpectUntouched();
}

TEST_F(AtomicOutput, UnknownCommand) {
  w.settings.LogIgnored = true;
  const auto t = w.Run("PD100,0;ZZ;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Failed);
  EXPECT_TRUE(t.log.ends_with("\nError termination.\n"));
  ExpectUntouched();
}

TEST_F(AtomicOutput, DeclinedOverwrite) {
  w.ui.overwrite_default = false;
  const auto t = w.Run("PD100,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Declined);
  EXPECT_EQ(t.ui.questions, std::vector<std::string>{w.Path("PLOT.DXF").string()});
  ExpectUntouched();
  // Declining the log's overwrite also keeps the output.
  plot_test::Write_file(w.Path("PLOT.LOG"), "old log");
  w.settings.LogIgnored = true;
  w.ui.overwrite_answers = {true, false};
  EXPECT_EQ(w.Run("PD100,0;").result.end, TranslateResult::End::Declined);
  ExpectUntouched();
  EXPECT_EQ(plot_test::Read_file(w.Path("PLOT.LOG")), "old log");
}

TEST_F(AtomicOutput, LogThatCannotBeCreated) {
  w.settings.LogIgnored = true;
  std::filesystem::create_directory(w.Path("PLOT.LOG"));
  const auto t = w.Run("PD100,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Failed);
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].message, "Can't open ignored command log file: " + w.Path("PLOT.LOG").string());
  ExpectUntouched();
}

TEST_F(AtomicOutput, TargetThatCannotBeReplaced) {
  std::filesystem::remove(w.Path("PLOT.DXF"));
  std::filesystem::create_directory(w.Path("PLOT.DXF"));
  const auto t = w.Run("PD100,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Failed);
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].code, 14);
  EXPECT_TRUE(t.ui.errors[0].message.starts_with("Can't open DXF file: ")) << t.ui.errors[0].message;
  EXPECT_TRUE(std::filesystem::is_directory(w.Path("PLOT.DXF")));
  EXPECT_FALSE(std::filesystem::exists(w.Path("QUILRN.T$$")));
}

TEST_F(AtomicOutput, TemporaryFileThatCannotBeCreated) {
  Workspace other;
  plot_test::Write_file(other.Path("PLOT.PLT"), "PD100,0;");
  std::FILE* f = std::fopen(other.Path("PLOT.PLT").c_str(), "rb");
  plot::TranslateJob job;
  job.plot = f;
  job.plot_path = other.Path("PLOT.PLT").string();
  job.directory = (other.dir.path() / "missing").string();
  testsupport::ScriptedTranslatorUi ui;
  const auto result = plot::Translate_plot(job, other.settings, ui);
  std::fclose(f);
  EXPECT_EQ(result.end, TranslateResult::End::Failed);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0].message, "Can't open temp file: " + job.directory + "/QUILRN.T$$");
}

// A link planted at the temporary name is replaced, never written through.
TEST_F(AtomicOutput, PlantedTemporaryLinkIsNotFollowed) {
  plot_test::Write_file(w.Path("victim"), "keep");
  std::filesystem::create_symlink(w.Path("victim"), w.Path("QUILRN.T$$"));
  const auto t = w.Run("PD100,0;");
  EXPECT_EQ(t.result.end, TranslateResult::End::Completed);
  EXPECT_EQ(plot_test::Read_file(w.Path("victim")), "keep");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(w.Path("QUILRN.T$$"))));
  EXPECT_TRUE(plot_test::Read_file(w.Path("PLOT.DXF")).ends_with("EOF\r\n"));
}

}  // namespace
