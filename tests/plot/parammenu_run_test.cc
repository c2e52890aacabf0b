// The Parameter and Communications menus and the colour menu in the built
// quilrn on the headless screen: golden text and attribute snapshots, every
// entry's change reaching the settings record and the save into a copy of
// the executable, refusals, help on F1.
//
// Golden files are rewritten only on purpose: QUILRN_UPDATE_GOLDEN=1.
#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "plot/core/settings.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::RunResult;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden";

class Params : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("quilrn-params-" + name);
    lock_ = std::make_unique<testsupport::DirectoryLock>(dir_);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "snap");
    const fs::path built = testsupport::QuilrnPath();
    for (const char* f : {"quilrn", "QUILRN.EMU", "QUILRN.HLP", "QUILRN.PDL"})
      if (fs::exists(built.parent_path() / f)) fs::copy_file(built.parent_path() / f, dir_ / "bin" / f);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    lock_.reset();
  }

  fs::path exe() const { return dir_ / "bin" / "quilrn"; }

  RunResult Run(const std::string& keys) {
    testsupport::RunOptions o;
    o.cwd = dir_;
    o.env = {{"DOSPC_SCREEN", "headless"},
             {"DOSPC_KEYS", keys},
             {"DOSPC_SNAP", (dir_ / "snap").string()},
             {"DOSPC_MOUSE", "0"}};
    return testsupport::Run(exe().string(), {}, o);
  }

  std::string Snap(const std::string& name, const char* kind = ".txt") const {
    return ReadText(dir_ / "snap" / (name + kind));
  }
  std::vector<std::string> Lines(const std::string& name, const char* kind = ".txt") const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "snap" / (name + kind));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Attr(const std::string& name, int row, int col) const {
    const auto lines = Lines(name, ".attr");
    return std::stoi(lines.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(col) * 2, 2), nullptr, 16);
  }

  // Text and attributes against their golden files.
  void Expect_golden(const std::string& name) const {
    for (const char* kind : {".txt", ".attr"}) {
      SCOPED_TRACE(name + kind);
      const std::string got = Snap(name, kind);
      ASSERT_FALSE(got.empty()) << "no snapshot " << name << kind;
      const fs::path golden = kGolden / (name + kind);
      if (std::getenv("QUILRN_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary | std::ios::trunc) << got;
        continue;
      }
      EXPECT_EQ(got, ReadText(golden)) << "differs from " << golden;
    }
  }

  // The settings block as saved in the copy of the executable.
  plot::SettingsBytes Saved_block() const {
    const std::vector<unsigned char> bytes = ReadBytes(exe());
    const std::string marker = std::string("Self") + "Mod";
    const auto it = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    plot::SettingsBytes block{};
    EXPECT_NE(it, bytes.end());
    if (it != bytes.end() && bytes.end() - it >= plot::kSettingsSize)
      std::copy_n(it, plot::kSettingsSize, block.begin());
    return block;
  }

  std::unique_ptr<testsupport::DirectoryLock> lock_;
  fs::path dir_;
};

// Into the menu from the opening page, and out through the quit question.
constexpr char kStart[] = "{Enter}";
constexpr char kQuit[] = "q{Down}{Enter}";

// Rows 3-22 of the Parameter Menu's panel, columns 0-19, of a snapshot.
std::string Panel(const std::vector<std::string>& lines) {
  std::string out;
  for (int r = 3; r <= 22 && r < static_cast<int>(lines.size()); ++r) {
    // UTF-8: the panel's 20 cells are the line's first 20 code points.
    const std::string& l = lines[static_cast<std::size_t>(r)];
    std::size_t at = 0;
    for (int cells = 0; cells < 20 && at < l.size(); ++cells) {
      ++at;
      while (at < l.size() && (static_cast<unsigned char>(l[at]) & 0xC0) == 0x80) ++at;
    }
    out += l.substr(0, at) + "\n";
  }
  return out;
}

TEST_F(Params, MenusPanelsAndColours) {
  const RunResult r = Run(std::string(kStart) + "p{snap:params_menu}s{snap:params_comms}{Esc}{snap:params_back}" +
                          "c{snap:params_colors}{Esc}{snap:params_rebuilt}{Esc}{snap:params_left}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("params_menu");
  Expect_golden("params_comms");
  Expect_golden("params_colors");
  // Back from the Communications Menu: the Parameter Menu's panel is drawn
  // again over what it covered.
  EXPECT_EQ(Panel(Lines("params_back")), Panel(Lines("params_menu")));
  // Escape in the colour menu still builds the Parameter Menu again; leaving
  // it without a change asks nothing.
  EXPECT_EQ(Snap("params_rebuilt"), Snap("params_menu"));
  EXPECT_EQ(Snap("params_left").find("Changes Made"), std::string::npos);
  EXPECT_NE(Snap("params_left").find("Main Menu"), std::string::npos);
}

// Every entry of both menus changed once, then saved.
TEST_F(Params, EverySettingReachesTheRecordAndIsSaved) {
  const std::string params =
      "t{End}{Enter}"               // Screen Type: 8514 High
      "a1.5{Enter}"                 // Screen Aspect Correction
      "n{End}{Enter}"               // Printer Port: QUILRN.PRN
      "o{Down}{Enter}"              // Landscape
      "r2{Enter}"                   // Printer Aspect Ratio
      "ehpg{Enter}"                 // extension
      "b{Home}{Enter}"              // Beep: Yes
      "l{Home}{Enter}"              // Log: Yes
      "m{Home}{Enter}"              // Binary DXF: Yes
      "x0.025{Enter}"               // DXF scale
      "hhdr.plt{Enter}"             // header file
      "ic:\\plots\\end.plt{Enter}"  // trailer file
      "w{Home}{Enter}"              // Delete When Plotting: Yes
      "f{End}{Enter}"               // Fat lines: No
      "d{Home}{Enter}";             // Continuous plots: Delete
  const std::string comms =
      "s"
      "c{Down}{Enter}"  // COM2:
      "b{Down}{Enter}"  // 19200
      "d{Down}{Enter}"  // 8 data bits
      "a{Up}{Enter}"    // Odd
      "s{Down}{Enter}"  // 2 stop bits
      "t40000{Enter}"   // timeout, limited
      "x1{Enter}"       // XON
      "f3{Enter}"       // XOFF
      "p{End}{Enter}"   // DCD High
      "{snap:every_comms}{Esc}";
  const std::string colours = "c3{Down}{Enter}r{End}{Enter}{Esc}";  // pen 3 Cyan, background Light Gray
  const RunResult r = Run(std::string(kStart) + "p" + params + comms + colours + "{snap:every_params}{Esc}" +
                          "{snap:every_save}{Down}{Enter}{snap:every_saved}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("every_params");
  Expect_golden("every_comms");
  EXPECT_NE(Snap("every_save").find("Save changes as defaults?"), std::string::npos);
  // The main menu's panel was drawn again before the question.
  EXPECT_EQ(Snap("every_saved").find("Error"), std::string::npos);

  plot::SettingsBytes block = Saved_block();
  const plot::Settings s(block);
  EXPECT_NE(s.position(), 0);
  EXPECT_EQ(s.ScreenType(), 2);
  EXPECT_EQ(s.AspectCorrection(), 1.5);
  EXPECT_EQ(s.PrintPort(), 6);
  EXPECT_EQ(s.PrintLandscape(), 1);
  EXPECT_EQ(s.PrintAspect(), 2.0);
  EXPECT_EQ(s.PlotExtension(), ".HPG");
  EXPECT_TRUE(s.BeepWhenDone());
  EXPECT_TRUE(s.LogIgnored());
  EXPECT_TRUE(s.BinaryDxf());
  EXPECT_EQ(s.DxfScale(), 0.025f);
  EXPECT_EQ(s.HeaderFile(), "HDR.PLT");
  EXPECT_EQ(s.TrailerFile(), "C:\\PLOTS\\END.PLT");
  EXPECT_TRUE(s.DeleteWhenPlotting());
  EXPECT_FALSE(s.FatPolylines());
  EXPECT_TRUE(s.ContinuousDelete());
  EXPECT_EQ(s.CommPort(), 2);
  EXPECT_EQ(s.BaudRate(), 19200);
  EXPECT_EQ(s.DataBits(), 8);
  EXPECT_EQ(s.Parity(), 1);
  EXPECT_EQ(s.StopBits(), 2);
  EXPECT_EQ(s.PlotterTimeout(), 32000);
  EXPECT_EQ(s.XonChar(), 1);
  EXPECT_EQ(s.XoffChar(), 3);
  EXPECT_EQ(s.Protocol(), 4);
  EXPECT_EQ(s.PenColor(3), 4);
  EXPECT_EQ(s.GraphicsBackground(), 15);
  EXPECT_EQ(s.PenColor(0), 0);
  EXPECT_EQ(s.NormalTextColor(), 3);
  // The panel shows the printer's name without its padding; the record
  // keeps it, as the printer library has it.
  EXPECT_EQ(s.PrinterName(), "Epson FX-85             ");

  // The next start shows the saved settings.
  EXPECT_EQ(Run(std::string(kStart) + "p{snap:restart}{Esc}" + kQuit).status, 0);
  EXPECT_EQ(Snap("restart"), Snap("every_params"));
  EXPECT_EQ(Snap("restart", ".attr"), Snap("every_params", ".attr"));
}

// Values no menu stores, put into the executable's block: rows with an
// unlisted value stay empty, and a pick list starts on its first entry.
TEST_F(Params, UnlistedValuesInTheBlock) {
  std::vector<unsigned char> bytes = ReadBytes(exe());
  const std::string marker = std::string("Self") + "Mod";
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin();
  ASSERT_LT(at, static_cast<long>(bytes.size()));
  auto put16 = [&](int offset, int v) {
    bytes[static_cast<std::size_t>(at + offset)] = static_cast<unsigned char>(v);
    bytes[static_cast<std::size_t>(at + offset + 1)] = static_cast<unsigned char>(v >> 8);
  };
  put16(18, 7);     // ScreenType
  put16(32, 0);     // CommPort
  put16(34, 4800);  // BaudRate, low word (the high word is 0)
  put16(40, 2);     // Parity
  put16(224, 9);    // Protocol
  const auto perms = fs::status(exe()).permissions();
  testsupport::WriteBytes(exe(), bytes);
  fs::permissions(exe(), perms);

  const RunResult r = Run(std::string(kStart) +
                          "p{snap:odd_params}s{snap:odd_comms}b{snap:odd_baud}{Esc}{Esc}{Esc}{snap:odd_left}" + kQuit);
  EXPECT_EQ(r.status, 0);
  const auto params = Lines("odd_params");
  EXPECT_EQ(params.at(4).rfind("│                  │", 0), 0u) << params.at(4);    // screen type
  EXPECT_EQ(params.at(21).rfind("│         4800-7-1 │", 0), 0u) << params.at(21);  // no parity letter
  const auto comms = Lines("odd_comms");
  EXPECT_EQ(comms.at(4).rfind("│                  │", 0), 0u) << comms.at(4);  // port
  EXPECT_EQ(comms.at(5).rfind("│             4800 │", 0), 0u) << comms.at(5);
  EXPECT_EQ(comms.at(7).rfind("│                  │", 0), 0u) << comms.at(7);    // parity
  EXPECT_EQ(comms.at(12).rfind("│                  │", 0), 0u) << comms.at(12);  // protocol
  // The rate list with its bar on "300"; Escape keeps 4800 and asks nothing.
  EXPECT_NE(Lines("odd_baud").at(5).find("│300   │"), std::string::npos) << Lines("odd_baud").at(5);
  EXPECT_EQ(Attr("odd_baud", 5, 60), 0x30);
  EXPECT_EQ(Snap("odd_left").find("Changes Made"), std::string::npos);
}

TEST_F(Params, ChangeInstalledPrinter) {
  const std::vector<unsigned char> pdl = ReadBytes(dir_ / "bin" / "QUILRN.PDL");
  ASSERT_GE(pdl.size(), 2u * 444);
  // Escape in the list changes nothing and asks nothing; the second record
  // chosen is saved whole.
  const RunResult r = Run(std::string(kStart) + "pp{snap:printers}{Esc}{Esc}{snap:no_question}" +
                          "pp{Down}{Enter}{snap:chosen}{Esc}{Down}{Enter}" + kQuit);
  EXPECT_EQ(r.status, 0);
  const auto printers = Lines("printers");
  EXPECT_NE(printers.at(3).find(" Available Printers "), std::string::npos);
  EXPECT_NE(printers.at(24).find(" ESC Aborts "), std::string::npos);
  EXPECT_EQ(Snap("no_question").find("Changes Made"), std::string::npos);
  const std::string name(reinterpret_cast<const char*>(pdl.data() + 444));
  EXPECT_NE(Lines("chosen").at(20).find(name.substr(0, 16)), std::string::npos) << Lines("chosen").at(20);
  plot::SettingsBytes block = Saved_block();
  const plot::Settings s(block);
  const auto record = s.PrinterRecord();
  EXPECT_TRUE(std::equal(record.begin(), record.end(), pdl.begin() + 444));
}

TEST_F(Params, MissingPrinterLibrary) {
  fs::remove(dir_ / "bin" / "QUILRN.PDL");
  const RunResult r = Run(std::string(kStart) + "pp{snap:no_pdl}{Enter}{snap:after}{Esc}{snap:left}" + kQuit);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Snap("no_pdl").find("Can't open printer definition library: "), std::string::npos);
  EXPECT_NE(Snap("no_pdl").find("QUILRN.PDL"), std::string::npos);
  EXPECT_NE(Snap("after").find("Parameter Menu"), std::string::npos);
  EXPECT_EQ(Snap("left").find("Changes Made"), std::string::npos);
}

TEST_F(Params, AnswerNoKeepsTheExecutable) {
  const std::vector<unsigned char> before = ReadBytes(exe());
  EXPECT_EQ(Run(std::string(kStart) + "pb{Home}{Enter}{Esc}{snap:asked}{Enter}" + kQuit).status, 0);
  EXPECT_NE(Snap("asked").find("Save changes as defaults?"), std::string::npos);
  EXPECT_EQ(ReadBytes(exe()), before);
}

TEST_F(Params, ValuesOutOfRangeAreRefused) {
  // 0 refused, edited to 200 and refused again, then 2; an extension with
  // a wildcard, a timeout below 0, each then left with Escape.
  const RunResult r =
      Run(std::string(kStart) + "pa0{Enter}{snap:refused}{Backspace}200{Enter}{Backspace}{Backspace}{Enter}" +
          "{snap:accepted}e*{Enter}{snap:bad_ext}{Esc}s" + "t-5{Enter}{snap:bad_timeout}{Esc}{Esc}" +
          "{snap:panel}{Esc}{snap:asked}{Enter}" + kQuit);
  EXPECT_EQ(r.status, 0);
  const auto refused = Lines("refused");
  EXPECT_NE(refused.at(8).find("Enter a number from 0.01 to 100"), std::string::npos) << refused.at(8);
  EXPECT_NE(refused.at(7).find("Enter new aspect ratio: 0"), std::string::npos);
  EXPECT_EQ(Attr("refused", 8, 10), 4);  // in Error Text Color
  EXPECT_NE(Snap("accepted").find("2.000000"), std::string::npos);
  EXPECT_NE(Lines("bad_ext").at(12).find("Not a file name extension"), std::string::npos);
  EXPECT_NE(Lines("bad_timeout").at(12).find("Enter a whole number of seconds from 0 to 32000"), std::string::npos);
  // Only the accepted value reached the record.
  EXPECT_NE(Snap("panel").find("     .PLT"), std::string::npos);
  EXPECT_NE(Snap("asked").find("Save changes as defaults?"), std::string::npos);

  // A fifth character of an extension cannot be typed.
  EXPECT_EQ(Run(std::string(kStart) + "pehpglx{Enter}{snap:four}{Esc}{Enter}" + kQuit).status, 0);
  EXPECT_EQ(Lines("four").at(9).rfind("│            .HPGL │", 0), 0u) << Lines("four").at(9);
}

TEST_F(Params, ColourChangeShowsAtOnce) {
  // Normal Text to Dark Blue (1), Menu Graphics to Red (12).
  const RunResult r = Run(std::string(kStart) + "pcn{Down}{Enter}{snap:in_menu}g{Home}{Down}{Enter}{Esc}" +
                          "{snap:recoloured}{Esc}{snap:asked}{Enter}" + kQuit);
  EXPECT_EQ(r.status, 0);
  // The colour menu's windows at once: entry text and the panel's frame.
  EXPECT_EQ(Attr("in_menu", 6, 30), 1);  // "Menu Graphics Color" after its hot letter
  EXPECT_EQ(Attr("in_menu", 6, 53), 1);  // "Yellow" in Color Choices
  // The Parameter Menu built again: frames red, text dark blue, the panel's
  // colour samples too.
  EXPECT_EQ(Attr("recoloured", 3, 20), 12);
  EXPECT_EQ(Attr("recoloured", 3, 0), 12);
  EXPECT_EQ(Attr("recoloured", 5, 23), 1);   // "Screen Aspect Correction" after its hot letter
  EXPECT_EQ(Attr("recoloured", 5, 10), 1);   // "1.000000"
  EXPECT_EQ(Attr("recoloured", 19, 2), 1);   // Normal Text sample
  EXPECT_EQ(Attr("recoloured", 19, 3), 12);  // Menu Graphics sample
  // The save question comes in the new colours.
  EXPECT_NE(Snap("asked").find("Save changes as defaults?"), std::string::npos);
  EXPECT_EQ(Attr("asked", 8, 18), 12);
}

// The graphics colours chosen in the colour menu draw the next display:
// pen 1 Light Gray instead of Red, the background Blue instead of Black.
TEST_F(Params, GraphicsColoursReachTheDisplay) {
  std::ofstream(dir_ / "PART1.PLT") << "IN;SP1;PU0,0;PD10000,7000;SP2;PU0,7000;PD10000,0;\n";
  const RunResult r = Run(std::string(kStart) + "sp{Enter}" + "pc1{End}{Enter}r{Home}{Down}{Down}{Down}{Down}{Down}{Enter}" +
                          "{Esc}{Esc}{Enter}d{snap:shown}");
  EXPECT_EQ(r.status, 0);
  const testsupport::Image img = testsupport::ReadPng(dir_ / "snap" / "shown.png");
  ASSERT_GT(img.width, 0);
  std::map<int, int> count;  // pixels by 0xRRGGBB
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3) ++count[img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]];
  EXPECT_GT(count[0x5555FF], img.width * img.height / 2);  // colour 9, Blue
  EXPECT_GT(count[0xAAAAAA], 100);                         // colour 7, Light Gray: pen 1
  EXPECT_GT(count[0xFFFF55], 100);                         // colour 14, Yellow: pen 2 as shipped
  EXPECT_EQ(count[0xFF5555], 0);                           // no Red left
  EXPECT_EQ(count[0x000000], 0);                           // nor the black background
}

TEST_F(Params, HelpOfEachDialogue) {
  struct Case {
    const char* keys;  // from the Parameter Menu, opening the dialogue
    const char* back;  // closing it again after the help
    const char* help;  // a line of the entry's help page
  } cases[] = {
      {"t", "{Esc}", "The graphics screen used to display plots."},
      {"a", "{Esc}", "A factor for the height of plots on the screen."},
      {"h", "{Esc}", "A file sent to the plotter before each plot"},
      {"d", "{Esc}", "What continuous plotting does with a file once it is plotted"},
      {"c", "{Esc}", "Choose the colours of Quillrun's windows"},
      {"p", "{Esc}", "Choose the printer for screen dumps"},
      {"st", "{Esc}{Esc}", "How many seconds Quillrun waits for the plotter"},
      {"sp", "{Esc}{Esc}", "How Quillrun learns that the plotter is ready for more data"},
  };
  std::string keys = std::string(kStart) + "p";
  int n = 0;
  for (const Case& c : cases) keys += std::string(c.keys) + "{F1}{snap:help" + std::to_string(n++) + "}{Esc}" + c.back;
  EXPECT_EQ(Run(keys + "{Esc}" + kQuit).status, 0);
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string snap = Snap("help" + std::to_string(n++));
    EXPECT_NE(snap.find("Quillrun Help"), std::string::npos);
    EXPECT_NE(snap.find(c.help), std::string::npos);
  }
}

}  // namespace
