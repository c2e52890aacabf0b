// Reading a 50 MB HPGL plot token by token: the byte source alone, and the
// interpreter loop (mnemonics, coordinate pairs, ignored commands) with the
// segment counter as its output. Bytes per second are the plot file's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "plot/plotread.h"
#include "tests/support/plotcount.h"

namespace {

constexpr long long kTargetBytes = 50LL * 1000 * 1000;

// A plot as CAD programs write them: pen-up moves, long pen-down lists, pen
// changes, labels and a few commands that are only recognised.
const std::filesystem::path& Plot_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "plotread_bench.plt";
    if (std::filesystem::exists(p) && static_cast<long long>(std::filesystem::file_size(p)) >= kTargetBytes) return p;
    std::FILE* f = std::fopen(p.c_str(), "wb");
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
    return p;
  }();
  return path;
}

void BM_ByteSource(benchmark::State& state) {
  const auto& path = Plot_file();
  long long bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    plot::PlotReader r(f, plot::PlotDialect::HPGL);
    unsigned sum = 0;
    for (int c = r.Get(); c != plot::PlotReader::kEnd; c = r.Get()) sum += static_cast<unsigned>(c);
    benchmark::DoNotOptimize(sum);
    bytes += r.position();
    std::fclose(f);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ByteSource)->Unit(benchmark::kMillisecond);

void BM_TokenLoop(benchmark::State& state) {
  const auto& path = Plot_file();
  const plot::PlotterEmulation emulation = plot::Default_emulation();
  long long bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const testsupport::PlotCounts counts = testsupport::Count_plot(f, emulation);
    benchmark::DoNotOptimize(counts);
    if (!counts.unknown.empty()) state.SkipWithError("unknown commands in the generated plot");
    bytes += static_cast<long long>(std::filesystem::file_size(path));
    state.counters["pairs"] = static_cast<double>(counts.reads);
    std::fclose(f);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TokenLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
