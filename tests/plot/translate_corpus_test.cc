// Real HPGL files from ../shared/corpus (skipped when it is absent): each
// translates to DXF in both encodings, ezdxf reads the result, and its LINE
// and POLYLINE entities are as many as the plot's pen-down segments, counted
// here on their own from the reading layer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/ignored.h"
#include "plot/plotread.h"
#include "tests/plot/translation.h"

namespace {

using namespace plot;

class PenDownCounter : public PeSink {
 public:
  bool Move_or_draw(PlotPoint, bool pen_down) override {
    segments += pen_down;
    return true;
  }
  void Select_pen(std::int32_t) override {}
  long long segments = 0;
};

struct Count {
  long long segments = 0;
  bool unknown = false;
};

// Pen-down segments as the plot draws them: pairs and PE points with the pen
// down, one per tick; circles lift the pen. Stops where the translation
// stops: the end of the file, a NUL or Ctrl-Z, an unknown command.
Count Count_segments(const std::filesystem::path& path) {
  Count count;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const PlotterEmulation e = Default_emulation();
  PlotState s;
  Begin_plot_run(s, e);
  PlotReader r(f, s.Dialect);
  PenDownCounter pe;
  bool pen = false;
  auto is = [&s](const Token& t, int slot) { return Token_is(t, s.Dialect, slot); };
  while (!r.at_end()) {
    const Token t = Read_mnemonic(r);
    if (t.end || (t.length == 1 && r.at_end())) break;
    if (Is_number_start(t)) {
      r.Unget();
      Read_coordinate_pair(r, s);
      count.segments += pen;
      continue;
    }
    const unsigned char first = t.first();
    if (first == 0 || first == 0xFF || first == 26) break;
    std::array<float, 8> p{};
    if (is(t, kSlotPlotAbsolute) || is(t, kSlotPlotRelative)) {
      s.Absolute = is(t, kSlotPlotAbsolute);
    } else if (is(t, kSlotPenUp) || is(t, kSlotPenDown)) {
      pen = is(t, kSlotPenDown);
    } else if (is(t, kSlotPolylineEncoded)) {
      Parse_pe(r, s, pen, pe);
    } else if (is(t, kSlotCircle)) {
      Read_parameters(r, p);
      pen = false;
    } else if (is(t, kSlotXTick) || is(t, kSlotYTick)) {
      ++count.segments;
    } else if (is(t, kSlotLabel)) {
      Read_label_text(r, s.LabelTerm, [](unsigned char) { return true; });
    } else if (is(t, kSlotLabelTerminator)) {
      const int c = r.Get();
      if (c != PlotReader::kEnd) s.LabelTerm = static_cast<unsigned char>(c);
    } else if (first == 27) {
      Read_device_control(r);
    } else if (is(t, kSlotTickLength)) {
      // Its own rule: one or two numbers, nothing else consumed.
      if (Is_number_start(r.Get())) {
        r.Unget();
        Read_number(r);
        if (Is_number_start(r.Get())) {
          r.Unget();
          Read_number(r);
        }
      }
    } else if (is(t, kSlotSelectPen) || is(t, kSlotLineType) || is(t, kSlotPenWidth) || is(t, kSlotScale) ||
               is(t, kSlotInputP1P2) || is(t, kSlotAbsoluteCharSize) || is(t, kSlotRelativeCharSize) ||
               is(t, kSlotAbsoluteDirection) || is(t, kSlotLabelOrigin) || is(t, kSlotArcAbsolute)) {
      Read_parameters(r, p);
    } else if (Skip_command(r, s, t).kind == CommandKind::Unknown) {
      count.unknown = true;
      break;
    }
  }
  std::fclose(f);
  count.segments += pe.segments;
  return count;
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
      plot::ScriptedTranslatorUi ui;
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
