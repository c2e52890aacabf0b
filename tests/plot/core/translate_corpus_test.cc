// Real HPGL files from ../shared/corpus (skipped when it is absent): each
// translates to DXF in both encodings, ezdxf reads the result, and its LINE
// and POLYLINE entities are as many as the plot's pen-down segments, counted
// by the interpreter loop with the segment counter as its output.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plot/core/translation.h"
#include "tests/support/plotcount.h"

namespace {

using namespace plot;

struct Count {
  long long segments = 0;
  bool unknown = false;
};

// Pen-down segments as the plot draws them, counted by the interpreter loop
// with the segment counter as its output.
Count Count_segments(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const testsupport::PlotCounts counts = testsupport::Count_plot(f, Default_emulation());
  std::fclose(f);
  return {counts.segments, !counts.unknown.empty()};
}

TEST(HpglCorpus, EveryFileTranslatesAndReadsBack) {
  const std::filesystem::path dir = testsupport::CorpusDir() / "hpgl";
  if (testsupport::CorpusDir().empty() || !std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus";
  std::vector<std::filesystem::path> plots;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) plots.push_back(entry.path());
  std::sort(plots.begin(), plots.end());
  plot_test::Workspace w;
  std::vector<std::filesystem::path> dxfs;
  std::vector<long long> expected;
  for (const auto& path : plots) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const Count count = Count_segments(path);
    for (bool binary : {false, true}) {
      w.settings.BinaryDxf = binary;
      std::FILE* f = std::fopen(path.c_str(), "rb");
      plot::TranslateJob job;
      job.plot = f;
      job.plot_path = w.Path(name).string();
      job.directory = w.dir.path().string();
      testsupport::ScriptedTranslatorUi ui;
      const auto result = plot::Translate_plot(job, w.settings, ui);
      std::fclose(f);
      if (!binary) {
        std::printf("%-20s %-9s vectors %7d commands %7d", name.c_str(),
                    result.end == TranslateResult::End::Completed ? "completed" : "failed", result.SegmentCount,
                    result.commands);
        for (const auto& e : ui.errors) std::printf("  error %d: %s", e.code, e.message.c_str());
        std::printf("\n");
      }
      if (count.unknown) {
        // The translation stops at the same command, with error 18.
        EXPECT_EQ(result.end, TranslateResult::End::Failed);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0].code, 18);
        continue;
      }
      ASSERT_EQ(result.end, TranslateResult::End::Completed);
      EXPECT_TRUE(ui.errors.empty());
      const std::filesystem::path copy = w.Path(name + (binary ? ".bin.dxf" : ".dxf"));
      std::filesystem::rename(result.output_path, copy);
      dxfs.push_back(copy);
      expected.push_back(count.segments);
    }
  }
  const std::vector<std::string> counts = plot_test::Ezdxf_counts(dxfs);
  ASSERT_EQ(counts.size(), dxfs.size());
  for (std::size_t i = 0; i < dxfs.size(); ++i) {
    SCOPED_TRACE(dxfs[i].filename().string());
    long long lines = -1, polylines = -1;
    ASSERT_EQ(std::sscanf(counts[i].c_str(), "LINE=%lld POLYLINE=%lld", &lines, &polylines), 2) << counts[i];
    EXPECT_EQ(lines + polylines, expected[i]) << counts[i];
  }
}

}  // namespace
