// Real HPGL files from ../shared/corpus (skipped when it is absent): every
// file is read by the interpreter loop (with the segment counter, which
// skips unknown commands instead of stopping), and the commands no table
// knows are listed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/plotcount.h"
#include "tests/support/run.h"

namespace {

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
    const testsupport::PlotCounts counts = testsupport::Count_plot(f, plot::Default_emulation());
    std::fclose(f);
    std::map<std::string, int> unknown;
    for (const std::string& token : counts.unknown) ++unknown[token];
    std::string listed;
    for (const auto& [token, n] : unknown) listed += " " + token + "(" + std::to_string(n) + ")";
    std::printf("%-20s reads %8lld moves %8lld segments %8lld labels %5lld ignored %6lld unknown %zu%s\n",
                name.c_str(), static_cast<long long>(counts.reads), static_cast<long long>(counts.moves),
                static_cast<long long>(counts.segments), static_cast<long long>(counts.labels),
                static_cast<long long>(counts.ignored), counts.unknown.size(), listed.c_str());
    if (!kNotPureHpgl.contains(name)) {
      EXPECT_TRUE(counts.unknown.empty()) << "unknown:" << listed;
    }
  }
}

}  // namespace
