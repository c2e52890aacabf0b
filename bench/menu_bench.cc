// How fast Lanternbox's menu answers a key on the headless screen: a key
// script walks the bar, opens and closes every pull-down, moves through
// their entries, opens the selection lists (F3, F4, F2) and a settings
// choice list, then quits; the time per key is the run's time divided by
// the keys it typed.
//
//   menu_bench [--benchmark_filter=...]
//
// The goal: under 5 ms a key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "slide/mainmenu.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "tools/slidegen.h"

namespace {

namespace fs = std::filesystem;

// A directory with a few slides and a library made from them, as the
// lists show it.
const fs::path& Workspace() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("menu_bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    for (const char* name : {"A", "B", "C", "D"}) {
      slidegen::SlideBuilder s;
      s.Colour(1).Vector(0, 0, 639, 479).Vector(0, 479, 639, 0).End();
      slidegen::WriteFile((d / (std::string(name) + ".SLD")).string(), s.bytes());
    }
    // The library, made by the program itself.
    const fs::path saved = fs::current_path();
    fs::current_path(d);
    slide::prog.argv = {"lantbx", "I", "DEMO", "A", "B", "C"};
    slide::Create_lib();
    fs::current_path(saved);
    return d;
  }();
  return dir;
}

// One pass: (keys, script).
std::pair<int, std::string> Script(int rounds) {
  std::string s;
  int keys = 0;
  auto add = [&](const std::string& k, int n) {
    s += k;
    keys += n;
  };
  add("{F3}A{Enter}{F4}D{Enter}{F2}{Enter}", 8);
  for (int r = 0; r < rounds; ++r) {
    for (const char* hot : {"f", "l", "d", "o", "s"}) {
      add(hot, 1);
      add("{Down}{Down}{Down}{Up}{Up}{Up}", 6);
      add("{Esc}", 1);
    }
    add("{Right}{Right}{Right}{Right}{Left}{Left}{Left}{Left}", 8);
    add("sz{Esc}{Esc}", 4);
    add("{F3}{Esc}{F4}{Esc}{F2}{Esc}", 6);
  }
  add("q{Down}{Enter}", 3);
  return {keys, s};
}

void BM_MenuKeys(benchmark::State& state) {
  const fs::path saved_dir = fs::current_path();
  fs::current_path(Workspace());
  const auto [keys, script] = Script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    dospc::HeadlessOptions options;
    options.script = script;
    dospc::SwapMachine(std::make_unique<dospc::PC>(dospc::MakeHeadlessBackend(options, error)));
    slide::prog.argv = {"lantbx"};
    slide::MainMenu();
  }
  state.counters["keys"] = keys;
  // Microseconds per key (shown with an "s" suffix): the run's time over
  // the keys it typed.
  state.counters["us_per_key"] = benchmark::Counter(static_cast<double>(keys) * 1e-6,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  fs::current_path(saved_dir);
}
BENCHMARK(BM_MenuKeys)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
