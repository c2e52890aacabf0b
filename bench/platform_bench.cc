// Speed of the drawing paths the viewers lean on: random lines on a
// 640 x 480 screen through line() (the slide renderer draws one call per
// vector), the same through the rasteriser alone, small filled polygons,
// and the cost of the keyboard glance a drawing loop makes per record.
//
//   platform_bench [--benchmark_filter=...]
//
// The goal for lines: a million random 640 x 480 lines well under 0.3 s.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/bgi/raster.h"
#include "platform/pc/backend.h"
#include "platform/pc/pc.h"

namespace {

constexpr int kLines = 1 << 20;

struct Segment {
  int x1, y1, x2, y2;
};

const std::vector<Segment>& RandomSegments(int margin) {
  static std::vector<Segment> inside, outside;
  std::vector<Segment>& v = margin ? outside : inside;
  if (v.empty()) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> x(-margin, 639 + margin), y(-margin, 479 + margin);
    v.resize(kLines);
    for (Segment& s : v) s = {x(rng), y(rng), x(rng), y(rng)};
  }
  return v;
}

void StartVga() {
  static bool started = false;
  if (started) return;
  dospc::HeadlessOptions options;
  std::string error;
  dospc::SwapMachine(std::make_unique<dospc::PC>(dospc::MakeHeadlessBackend(options, error)));
  int gd = bgi::VGA, gm = bgi::VGAHI;
  bgi::initgraph(&gd, &gm, "");
  started = true;
}

// A million lines per iteration: the reported time is for 2^20 lines.
void BM_MillionLines(benchmark::State& state) {
  StartVga();
  const auto& segs = RandomSegments(static_cast<int>(state.range(0)));
  bgi::setwritemode(state.range(1) ? bgi::XOR_PUT : bgi::COPY_PUT);
  int color = 0;
  for (auto _ : state) {
    for (const Segment& s : segs) {
      bgi::setcolor(++color & 15);
      bgi::line(s.x1, s.y1, s.x2, s.y2);
    }
  }
  bgi::setwritemode(bgi::COPY_PUT);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MillionLines)
    ->ArgNames({"margin", "xor"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2000, 0})  // most lines partly or wholly off the screen
    ->Unit(benchmark::kMillisecond);

void BM_MillionLinesRaster(benchmark::State& state) {
  std::vector<uint8_t> pixels(640 * 480);
  const bgi::raster::Surface surface{pixels.data(), 640, 480};
  const bgi::raster::ClipRect clip{0, 0, 639, 479};
  const auto& segs = RandomSegments(0);
  bgi::raster::Pen pen;
  for (auto _ : state) {
    for (const Segment& s : segs) bgi::raster::Line(surface, clip, s.x1, s.y1, s.x2, s.y2, pen);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MillionLinesRaster)->Unit(benchmark::kMillisecond);

// Solid fills as slides hold them: up to ten vertices, some tens of pixels.
void BM_SlideFills(benchmark::State& state) {
  StartVga();
  std::mt19937 rng(2);
  std::vector<std::vector<int>> polys(4096);
  for (auto& p : polys) {
    const int n = 3 + static_cast<int>(rng() % 8);
    const int cx = static_cast<int>(rng() % 640), cy = static_cast<int>(rng() % 480);
    for (int i = 0; i < n; ++i) {
      p.push_back(cx + static_cast<int>(rng() % 60) - 30);
      p.push_back(cy + static_cast<int>(rng() % 60) - 30);
    }
    p.push_back(p[0]);
    p.push_back(p[1]);
  }
  bgi::setfillstyle(bgi::SOLID_FILL, 3);
  for (auto _ : state) {
    for (const auto& p : polys) bgi::fillpoly(static_cast<int>(p.size() / 2), p.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(polys.size()));
}
BENCHMARK(BM_SlideFills);

void BM_KeyboardGlance(benchmark::State& state) {
  StartVga();
  dospc::PC& pc = dospc::Machine();
  for (auto _ : state) benchmark::DoNotOptimize(pc.BusyKeyWaiting());
}
BENCHMARK(BM_KeyboardGlance);

}  // namespace

BENCHMARK_MAIN();
