// Quillrun on the command line as a script uses it: --help and --version,
// the plot named with its own extension, exit statuses and the error lines
// on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/mainmenu.h"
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

TEST(QuilrnCommandLine, HelpAndVersionTouchNothing) {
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

}  // namespace
