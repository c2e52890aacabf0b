// Reading a 50 MB HPGL plot token by token: the byte source alone, and the
// interpreter loop (mnemonics, coordinate pairs, ignored commands) with the
// segment counter as its output. Bytes per second are the plot file's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/plotgen.h"
#include "plot/core/plotread.h"
#include "tests/support/plotcount.h"

namespace {

constexpr long long kTargetBytes = 50LL * 1000 * 1000;

const std::filesystem::path& Plot_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "plotread_bench.plt";
    if (std::filesystem::exists(p) && static_cast<long long>(std::filesystem::file_size(p)) >= kTargetBytes) return p;
    benchplot::Make_plot(p, kTargetBytes);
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
