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

#include "plot/translate.h"

namespace {

constexpr long long kTargetBytes = 50LL * 1000 * 1000;

// A plot as CAD programs write them: pen-up moves, long pen-down lists, pen
// changes, labels and a few commands that are only recognised.
void Make_plot(const std::filesystem::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> coord(0, 10000), len(2, 40), pen(1, 8), step(-300, 300);
  std::fputs("IN;IP250,596,10250,7796;SC0,10000,0,10000;VS36;SP1;", f);
  long long written = 0;
  std::string line;
  while (written < kTargetBytes) {
    line.clear();
    int x = coord(rng), y = coord(rng);
    line += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD";
    for (int i = len(rng); i > 0; --i) {
      x += step(rng);
      y += step(rng);
      line += std::to_string(x) + "," + std::to_string(y) + (i > 1 ? "," : ";");
    }
    if (coord(rng) < 300) line += "SP" + std::to_string(pen(rng)) + ";LT;";
    if (coord(rng) < 100) line += "DI1,0;SI0.2,0.3;LBItem 12-" + std::to_string(x) + "\x03;";
    line += "\n";
    written += static_cast<long long>(std::fwrite(line.data(), 1, line.size(), f));
  }
  std::fputs("PU;SP0;PG;", f);
  std::fclose(f);
}

const std::filesystem::path& Plot_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "plot_translate_bench.plt";
    if (!std::filesystem::exists(p) || static_cast<long long>(std::filesystem::file_size(p)) < kTargetBytes)
      Make_plot(p);
    return p;
  }();
  return path;
}

class QuietUi : public plot::ScriptedTranslatorUi {};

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
    Make_plot(argv[2]);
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
