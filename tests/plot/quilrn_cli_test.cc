// Quillrun on the command line as a script uses it: --help and --version,
// the plot named with its own extension, exit statuses and the error lines
// on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
