// Screen dumps through the printer-driver kit, written to a file: a
// 640 x 480 drawing on the Epson FX-85 (9-pin, 120 x 72 dpi), on an HP
// LaserJet at 300 dpi and as PostScript, each at the dump's 7.8-inch width.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/printkit/printkit.h"

namespace {

void StartScreen() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("DOSPC_SCREEN", "headless", 1);
  setenv("DOSPC_KEYS", "", 1);
  int driver = bgi::VGA, mode = bgi::VGAHI;
  bgi::initgraph(&driver, &mode, "");
  // A drawing: many lines in several colours, some fills, some text.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(0, 639), y(0, 479), colour(1, 15);
  for (int i = 0; i < 3000; ++i) {
    bgi::setcolor(colour(rng));
    bgi::line(x(rng), y(rng), x(rng), y(rng));
  }
  for (int i = 0; i < 20; ++i) {
    bgi::setfillstyle(bgi::SOLID_FILL, colour(rng));
    const int left = x(rng) % 560, top = y(rng) % 400;
    bgi::bar(left, top, left + 60, top + 60);
  }
  bgi::outtextxy(10, 10, "Benchmark drawing");
}

printkit::DeviceRecord Printer(const std::string& name) {
  std::ifstream in(LANTBX_PDL, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  for (size_t at = 0; at + printkit::kDeviceSize <= bytes.size(); at += printkit::kDeviceSize) {
    printkit::DeviceRecord r;
    std::copy_n(bytes.begin() + static_cast<long>(at), printkit::kDeviceSize, r.begin());
    if (name == reinterpret_cast<const char*>(r.data())) return r;
  }
  std::fprintf(stderr, "no printer %s in %s\n", name.c_str(), LANTBX_PDL);
  std::exit(1);
}

void Dump(benchmark::State& state, const char* printer) {
  StartScreen();
  const printkit::DeviceRecord record = Printer(printer);
  const std::string out = "/tmp/printkit-bench.prn";
  long bytes = 0;
  for (auto _ : state) {
    printkit::reg_pdt(record.data(), 1);
    if (!printkit::opn_prt(out.c_str(), 1)) state.SkipWithError("cannot open the output file");
    printkit::pset_pg(0);
    const std::uint16_t* dev = printkit::q_dev();
    // Portrait on a VGA screen (aspect 1): 7.8 inches across.
    printkit::pset_scl(dev[30] * 7800 / 639, static_cast<int>(dev[31] * (7.8 / 639) * 1000));
    if (printkit::prt_scr() != printkit::kPrintOk || !printkit::cls_prt(1)) state.SkipWithError("dump failed");
    std::FILE* f = std::fopen(out.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    bytes = std::ftell(f);
    std::fclose(f);
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
  std::remove(out.c_str());
}

void BM_Fx85FullPage(benchmark::State& state) { Dump(state, "Epson FX-85"); }
BENCHMARK(BM_Fx85FullPage)->Unit(benchmark::kMillisecond);

void BM_LaserJet300Page(benchmark::State& state) { Dump(state, "HP LaserJet 300 dpi"); }
BENCHMARK(BM_LaserJet300Page)->Unit(benchmark::kMillisecond);

void BM_Lq570At360x180(benchmark::State& state) { Dump(state, "Epson LQ-570 360x180 dpi"); }
BENCHMARK(BM_Lq570At360x180)->Unit(benchmark::kMillisecond);

void BM_PostScriptPage(benchmark::State& state) { Dump(state, "PostScript Letter"); }
BENCHMARK(BM_PostScriptPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
