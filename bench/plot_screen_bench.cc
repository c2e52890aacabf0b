// Drawing HPGL plots on the headless 640 x 480 screen: a redraw of a 1 MB
// plot, and the first drawing of a 50 MB one. Bytes per second are the plot
// file's bytes.
//
// Also plain commands for timing the whole process beside hp2xx
// (bench/plot_screen_bench.sh):
//   plot_screen_bench --make-plot FILE MB   writes a test plot of MB megabytes
//   plot_screen_bench --draw FILE           draws FILE once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/bgi/graphics.h"
#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "plot/screen/plotscreen.h"
#include "bench/plotgen.h"

namespace {

const std::filesystem::path& Plot_file(long long megabytes) {
  static std::filesystem::path paths[64];
  std::filesystem::path& p = paths[megabytes % 64];
  if (p.empty()) {
    p = std::filesystem::temp_directory_path() / ("plot_screen_bench_" + std::to_string(megabytes) + "mb.plt");
    const long long bytes = megabytes * 1000 * 1000;
    if (!std::filesystem::exists(p) || static_cast<long long>(std::filesystem::file_size(p)) < bytes)
      benchplot::Make_plot(p, bytes);
  }
  return p;
}

// The headless PC in VGA 640 x 480, once per process.
void Start_screen() {
  static const bool started = [] {
    dospc::HeadlessOptions options;
    std::string error;
    auto backend = dospc::MakeHeadlessBackend(options, error);
    if (!backend) std::abort();
    dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    return bgi::graphresult() == bgi::grOk;
  }();
  if (!started) std::abort();
}

plot::ScreenResult Draw_once(const std::filesystem::path& path, plot::ScreenSession& session) {
  const plot::ScreenSettings settings;
  plot::DisplayView view;
  view.maxx = bgi::getmaxx();
  view.maxy = bgi::getmaxy();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  plot::Clear_plot_screen(settings);
  const plot::ScreenResult r = plot::Plot_to_screen(f, view, settings, session);
  std::fclose(f);
  return r;
}

void Draw(benchmark::State& state, long long megabytes) {
  const auto& path = Plot_file(megabytes);
  Start_screen();
  plot::ScreenSession session;
  long long bytes = 0;
  for (auto _ : state) {
    const plot::ScreenResult r = Draw_once(path, session);
    if (r.code != plot::kScreenDone) state.SkipWithError("the drawing failed");
    bytes += static_cast<long long>(std::filesystem::file_size(path));
  }
  state.SetBytesProcessed(bytes);
}

void BM_Redraw1MB(benchmark::State& state) { Draw(state, 1); }
BENCHMARK(BM_Redraw1MB)->Unit(benchmark::kMillisecond);

void BM_Draw50MB(benchmark::State& state) { Draw(state, 50); }
BENCHMARK(BM_Draw50MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--make-plot") == 0) {
    benchplot::Make_plot(argv[2], std::atoll(argv[3]) * 1000 * 1000);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--draw") == 0) {
    Start_screen();
    plot::ScreenSession session;
    return Draw_once(argv[2], session).code == plot::kScreenDone ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
