// Real HPGL files from ../shared/corpus (skipped when it is absent): every
// file is read to its end, and the commands no table knows are listed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/plotscan.h"
#include "tests/support/run.h"

namespace {

class Unknowns : public plot::ScanListener {
 public:
  void Unknown_command(const plot::Token& t) override {
    std::string printable;
    for (char c : t.view()) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u < 0x7F) {
        printable += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", u);
        printable += hex;
      }
    }
    ++seen[printable];
  }
  std::map<std::string, int> seen;
};

// Files that are not all HP-GL/2: their unknown commands are listed but
// expected. XANADU1.plt starts with 128 KiB of NULs and a PJL job header
// (plain "@PJL ..." lines, which the device-control skip to the next "IN"
// stops inside of) and ends in PCL raster data; spectrum.plt carries a stray
// line of program text ("X0=0;Y0=0;MaxY=1729;") between its commands.
const std::set<std::string> kNotPureHpgl = {"XANADU1.plt", "spectrum.plt"};

TEST(HpglCorpus, EveryFileReadsToTheEnd) {
  const std::filesystem::path dir = testsupport::CorpusDir() / "hpgl";
  if (testsupport::CorpusDir().empty() || !std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const plot::PlotterEmulation e = plot::Default_emulation();
    plot::PlotState s;
    plot::Begin_plot_run(s, e);
    plot::PlotReader r(f, s.Dialect);
    Unknowns unknowns;
    const plot::ScanCounts counts = plot::Scan_plot(r, s, e, &unknowns);
    EXPECT_TRUE(r.at_end());
    EXPECT_FALSE(r.read_error());
    std::fclose(f);
    std::string listed;
    for (const auto& [token, n] : unknowns.seen) listed += " " + token + "(" + std::to_string(n) + ")";
    std::printf("%-20s tokens %8lld pairs %8lld pe %6lld labels %5lld ignored %6lld unknown %lld%s\n", name.c_str(),
                static_cast<long long>(counts.tokens), static_cast<long long>(counts.pairs),
                static_cast<long long>(counts.pe_points), static_cast<long long>(counts.labels),
                static_cast<long long>(counts.ignored), static_cast<long long>(counts.unknown), listed.c_str());
    if (!kNotPureHpgl.contains(name)) {
      EXPECT_EQ(counts.unknown, 0) << "unknown:" << listed;
    }
  }
}

}  // namespace
