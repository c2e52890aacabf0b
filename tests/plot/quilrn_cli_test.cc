// Quillrun on the command line as a script uses it: --help and --version,
// the plot named with its own extension, exit statuses and the error lines
// on standard error, an abort, and -D with the binary-DXF setting saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plot/ui/mainmenu.h"
#include "tests/support/run.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(QuilrnScripts, HelpAndVersionTouchNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--version"}, {"--help", "-D", "part1"}, {"--version", "part1"}}) {
    SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
    TempDir t;
    std::ofstream(t / "PART1.PLT") << "IN;SP1;PU0,0;PD100,100;\n";
    testsupport::RunOptions o;
    o.cwd = t.path();
    o.env = {{"DOSPC_SCREEN", "headless"}};
    auto r = testsupport::Run(testsupport::QuilrnPath(), args, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    if (args[0] == "--version") {
      EXPECT_EQ(r.out, std::string(plot::kQuilrnBanner) + "\n");
    } else {
      EXPECT_EQ(r.out.rfind("Usage: QUILRN [-P | -D] plotfile\n", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("--version"), std::string::npos);
    }
    EXPECT_EQ(Listing(t.path()), std::vector<std::string>{"PART1.PLT"});
  }
}

// quilrn -D as a script runs it: headless, keys past the opening page and
// for each box. The plot named with its own extension is used as it is;
// every error box is also one line on standard error; the exit status says
// whether the DXF was made.
TEST(QuilrnScripts, TranslationStatusesAndErrorLines) {
  const std::string plot = "IN;SP1;PU0,0;PD100,100;\n";
  struct Case {
    std::vector<std::string> args;
    std::string keys;  // after the opening page
    int status;
    std::string err;
    std::vector<std::string> after;  // the directory afterwards
    std::string dxf_is;              // "old", "new" or "" (none)
  } cases[] = {
      {{"-D", "cp.hp"}, "", 0, "", {"CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, "new"},
      {{"-d", "part1"}, "", 0, "", {"CP.DXF", "PART1.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, ""},
      {{"-D", "upper.hpgl"}, "", 0, "", {"CP.DXF", "PART1.PLT", "UPPER.DXF", "UPPER.HPGL", "cp.hp"}, ""},
      // Not there as named: the plot extension is added, as before.
      {{"-D", "missing.hp"}, "{Enter}", 1, "Error: Plot file not found: MISSING.PLT.\n",
       {"CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, ""},
      // "No" (the first choice) to replacing the DXF: the run was aborted.
      {{"-D", "cp.hp"}, "{Enter}", 1, "", {"CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, "old"},
      {{"-D", "bad.plt"}, "{Enter}", 1, "Error: Unrecognized plot command: ZZ.\n",
       {"BAD.PLT", "CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, ""},
      // Ctrl-Break at the overwrite question: status 130, the old DXF kept.
      {{"-D", "cp.hp"}, "{Break}", 130, "", {"CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, "old"},
      // An option that is none does nothing, as before.
      {{"-x", "part1"}, "", 0, "", {"CP.DXF", "PART1.PLT", "UPPER.HPGL", "cp.hp"}, ""},
  };
  for (const auto& c : cases) {
    std::string command = "quilrn";
    for (const auto& a : c.args) command += " " + a;
    SCOPED_TRACE(command + " keys " + c.keys);
    TempDir t;
    std::ofstream(t / "PART1.PLT") << plot;
    std::ofstream(t / "cp.hp") << plot;
    std::ofstream(t / "UPPER.HPGL") << plot;
    if (c.args[1] == "bad.plt") std::ofstream(t / "BAD.PLT") << "IN;SP1;PU0,0;PD100,100;ZZ1;\n";
    // "new" expects the old DXF replaced after the user allowed it.
    std::ofstream(t / "CP.DXF") << "old";
    std::string keys = "{Enter}" + c.keys;
    if (c.dxf_is == "new") keys += "{Down}{Enter}";
    testsupport::RunOptions o;
    o.cwd = t.path();
    o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", keys}};
    auto r = testsupport::Run(testsupport::QuilrnPath(), c.args, o);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(Listing(t.path()), c.after);
    if (c.dxf_is == "old") {
      EXPECT_EQ(testsupport::ReadText(t / "CP.DXF"), "old");
    } else if (c.dxf_is == "new") {
      EXPECT_NE(testsupport::ReadText(t / "CP.DXF").find("ENTITIES"), std::string::npos);
    }
  }
}

// Escape during the translation aborts it: status 1, no error line, the old
// DXF kept and no temporary left.
TEST(QuilrnScripts, EscapeDuringTheTranslationAborts) {
  std::string plot = "IN;SP1;PU0,0;";
  for (int i = 0; i < 5000; ++i) plot += "PD" + std::to_string(i % 10000) + "," + std::to_string(i * 7 % 7000) + ";";
  for (const bool old_dxf : {false, true}) {
    SCOPED_TRACE(old_dxf ? "over an old DXF" : "no DXF before");
    TempDir t;
    std::ofstream(t / "BIG.PLT") << plot;
    if (old_dxf) std::ofstream(t / "BIG.DXF") << "old";
    testsupport::RunOptions o;
    o.cwd = t.path();
    // Past the opening page (and the overwrite question: Yes), Escape at
    // the translator's 50th look at the keyboard.
    o.env = {{"DOSPC_SCREEN", "headless"},
             {"DOSPC_KEYS", std::string("{Enter}") + (old_dxf ? "{Down}{Enter}" : "") + "{after:50}{Esc}"}};
    auto r = testsupport::Run(testsupport::QuilrnPath(), {"-D", "big"}, o);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "");
    if (old_dxf) {
      EXPECT_EQ(Listing(t.path()), (std::vector<std::string>{"BIG.DXF", "BIG.PLT"}));
      EXPECT_EQ(testsupport::ReadText(t / "BIG.DXF"), "old");
    } else {
      EXPECT_EQ(Listing(t.path()), std::vector<std::string>{"BIG.PLT"});
    }
  }
}

// Every entity of each DXF as ezdxf reads it, one line each, its attributes
// in a fixed order (handles left out: they are ezdxf's own).
std::vector<std::string> Ezdxf_entities(const fs::path& dxf) {
  static const char* kScript = R"(
import sys, ezdxf
for e in ezdxf.readfile(sys.argv[1]).modelspace():
    a = {k: v for k, v in e.dxfattribs().items() if k not in ("handle", "owner")}
    print(e.dxftype(), sorted((k, str(v)) for k, v in a.items()))
)";
  const auto r = testsupport::Run("/usr/bin/python3", {"-c", kScript, dxf.string()}, {});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The binary-DXF setting saved the way a user saves it (Operating
// Parameters, Binary DXF: Yes, Escape, save the changes as defaults) into a
// copy of the program: quilrn -D with that copy writes binary DXF, which
// ezdxf reads with the same entities as the ASCII DXF of the program as
// built.
TEST(QuilrnScripts, SavedBinaryDxfSettingReachesTheCommandLine) {
  const std::string plot =
      "IN;SP1;PU0,0;PD1000,1000,2000,0;SP2;PU3000,3000;CI500;PU5000,1000;LBHello\x03;PU6000,6000;AA5000,6000,90;\n";
  TempDir t;
  fs::create_directories(t / "bin");
  fs::create_directories(t / "ascii");
  fs::create_directories(t / "binary");
  const fs::path built = testsupport::QuilrnPath();
  for (const char* f : {"quilrn", "QUILRN.EMU", "QUILRN.HLP", "QUILRN.PDL"})
    fs::copy_file(built.parent_path() / f, t / "bin" / f);
  const fs::path copy = t / "bin" / "quilrn";
  std::ofstream(t / "ascii" / "PART1.PLT") << plot;
  std::ofstream(t / "binary" / "PART1.PLT") << plot;

  testsupport::RunOptions o;
  o.cwd = t.path();
  o.env = {{"DOSPC_SCREEN", "headless"},
           {"DOSPC_KEYS", "{Enter}pm{Home}{Enter}{Esc}{Down}{Enter}q{Down}{Enter}"},
           {"DOSPC_MOUSE", "0"}};
  auto saved = testsupport::Run(copy.string(), {}, o);
  ASSERT_EQ(saved.status, 0) << saved.out;
  ASSERT_NE(testsupport::ReadBytes(copy), testsupport::ReadBytes(built)) << "nothing was saved";

  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", "{Enter}"}};
  o.cwd = t / "ascii";
  auto ascii = testsupport::Run(built.string(), {"-D", "part1"}, o);
  o.cwd = t / "binary";
  auto binary = testsupport::Run(copy.string(), {"-D", "part1"}, o);
  EXPECT_EQ(ascii.status, 0) << ascii.err;
  EXPECT_EQ(binary.status, 0) << binary.err;
  EXPECT_EQ(binary.err, "");

  const std::string ascii_dxf = testsupport::ReadText(t / "ascii" / "PART1.DXF");
  const std::string binary_dxf = testsupport::ReadText(t / "binary" / "PART1.DXF");
  const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  EXPECT_EQ(binary_dxf.compare(0, sentinel.size(), sentinel), 0) << "no binary DXF";
  EXPECT_EQ(ascii_dxf.rfind("  0\r\nSECTION\r\n", 0), 0u) << "no ASCII DXF";

  const std::vector<std::string> from_ascii = Ezdxf_entities(t / "ascii" / "PART1.DXF");
  EXPECT_EQ(Ezdxf_entities(t / "binary" / "PART1.DXF"), from_ascii);
  // Lines, the circle, the label and the arc of the plot.
  ASSERT_EQ(from_ascii.size(), 5u);
  for (const char* kind : {"LINE", "CIRCLE", "TEXT", "ARC"})
    EXPECT_TRUE(std::any_of(from_ascii.begin(), from_ascii.end(),
                            [&](const std::string& e) { return e.rfind(std::string(kind) + " ", 0) == 0; }))
        << kind;
}

// The menu's runs are not scripts' runs: no error line, status 0 as before.
TEST(QuilrnScripts, MenuRunsKeepStatusZeroAndNoErrorLines) {
  TempDir t;
  testsupport::RunOptions o;
  o.cwd = t.path();
  // Opening page, then "Translate" without a plot is not selectable; quit.
  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", "{Enter}q{Down}{Enter}"}};
  auto r = testsupport::Run(testsupport::QuilrnPath(), {}, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
