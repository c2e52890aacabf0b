// Translating a 50 MB HPGL plot to ASCII DXF, binary DXF and a zoomed plot.
// Bytes per second are the plot file's bytes.
//
// Also a plain command for timing the whole process beside other programs
// (bench/plot_translate_bench.sh):
//   plot_translate_bench --make-plot FILE          writes the test plot
//   plot_translate_bench --translate FILE DIR [b]  FILE to DIR/<name>.DXF
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/plotgen.h"
#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"

namespace {

constexpr long long kTargetBytes = 50LL * 1000 * 1000;

const std::filesystem::path& Plot_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "plot_translate_bench.plt";
    if (!std::filesystem::exists(p) || static_cast<long long>(std::filesystem::file_size(p)) < kTargetBytes)
      benchplot::Make_plot(p, kTargetBytes);
    return p;
  }();
  return path;
}

class QuietUi : public testsupport::ScriptedTranslatorUi {};

plot::TranslateResult Translate(const std::filesystem::path& plot, const std::string& dir, bool dxf, bool binary) {
  plot::TranslatorSettings settings;
  settings.BinaryDxf = binary;
  plot::TranslateJob job;
  std::FILE* f = std::fopen(plot.c_str(), "rb");
  job.plot = f;
  job.plot_path = plot.string();
  job.directory = dir;
  job.OutputIsDxf = dxf;
  job.ClipToView = !dxf;
  job.view = {.zoom = 2.0, .panX = 100, .panY = 100, .maxx = 639, .maxy = 479};
  QuietUi ui;
  const plot::TranslateResult r = plot::Translate_plot(job, settings, ui);
  if (f) std::fclose(f);
  return r;
}

void Run(benchmark::State& state, bool dxf, bool binary) {
  const auto& path = Plot_file();
  const std::string dir = (std::filesystem::temp_directory_path() / "plot_translate_bench.out").string();
  std::filesystem::create_directories(dir);
  long long bytes = 0;
  for (auto _ : state) {
    const plot::TranslateResult r = Translate(path, dir, dxf, binary);
    if (r.end != plot::TranslateResult::End::Completed) state.SkipWithError("translation failed");
    state.counters["segments"] = r.SegmentCount;
    bytes += static_cast<long long>(std::filesystem::file_size(path));
  }
  state.SetBytesProcessed(bytes);
  std::filesystem::remove_all(dir);
}

void BM_AsciiDxf(benchmark::State& state) { Run(state, true, false); }
void BM_BinaryDxf(benchmark::State& state) { Run(state, true, true); }
void BM_ZoomedPlot(benchmark::State& state) { Run(state, false, false); }
BENCHMARK(BM_AsciiDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedPlot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--make-plot") == 0) {
    benchplot::Make_plot(argv[2], kTargetBytes);
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "--translate") == 0) {
    const bool binary = argc >= 5 && argv[4][0] == 'b';
    const plot::TranslateResult r = Translate(argv[2], argv[3], true, binary);
    std::printf("%d vectors\n", r.SegmentCount);
    return r.end == plot::TranslateResult::End::Completed ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
