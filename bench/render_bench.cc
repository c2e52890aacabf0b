// Drawing slides on the headless screen at 640 x 480: a typical slide
// (about 150 KB) redrawn whole, and a 20 MB slide streamed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/bgi/graphics.h"
#include "slide/showsld.h"
#include "tools/slidegen.h"

namespace {

// Outlines, hatching and fills as drawings have them: mostly short
// common-endpoint chains, some long vectors, a fill now and then.
std::string MakeSlide(size_t target_bytes, const char* name) {
  slidegen::SlideBuilder s;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 639), small(-20, 20), colour(1, 15);
  while (s.bytes().size() < target_bytes) {
    s.Colour(colour(rng));
    s.Vector(coord(rng), coord(rng) * 3 / 4, coord(rng), coord(rng) * 3 / 4);
    for (int i = 0; i < 40; ++i) s.CommonEndpoint(small(rng), small(rng));
    for (int i = 0; i < 5; ++i) s.OffsetVector(small(rng), small(rng), small(rng), small(rng));
    int x = coord(rng) % 600, y = coord(rng) % 440;
    s.SolidFill({{x, y}, {x + 30, y}, {x + 15, y + 30}}, 4);
  }
  s.End();
  std::string path = std::string("/tmp/") + name;
  slidegen::WriteFile(path, s.bytes());
  return path;
}

void StartScreen() {
  static bool started = false;
  if (started) return;
  started = true;
  // A key stays queued for the program's next ask; the drawing only glances.
  setenv("DOSPC_SCREEN", "headless", 1);
  setenv("DOSPC_KEYS", "x", 1);
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
}

void Draw(benchmark::State& state, const std::string& path) {
  StartScreen();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  for (auto _ : state) {
    std::fseek(f, 0, SEEK_SET);
    bgi::cleardevice();
    slide::Show_slide(f, "", "BENCH", 1);
  }
  std::fseek(f, 0, SEEK_END);
  state.SetBytesProcessed(state.iterations() * std::ftell(f));
  std::fclose(f);
}

void BM_RedrawTypicalSlide(benchmark::State& state) {
  static const std::string path = MakeSlide(150 * 1024, "render-typical.sld");
  Draw(state, path);
}
BENCHMARK(BM_RedrawTypicalSlide)->Unit(benchmark::kMillisecond);

// A real slide when the outside sample files are at hand (RENDER_SLIDE=path).
void BM_RedrawGivenSlide(benchmark::State& state) {
  const char* path = std::getenv("RENDER_SLIDE");
  if (!path) {
    state.SkipWithError("RENDER_SLIDE not set");
    return;
  }
  Draw(state, path);
}
BENCHMARK(BM_RedrawGivenSlide)->Unit(benchmark::kMillisecond);

void BM_Draw20MBSlide(benchmark::State& state) {
  static const std::string path = MakeSlide(20 * 1024 * 1024, "render-20mb.sld");
  Draw(state, path);
}
BENCHMARK(BM_Draw20MBSlide)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
