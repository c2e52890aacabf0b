// Feeds bytes to the plot reader in each dialect: mnemonics, numbers,
// polyline-encoded data, device control, labels and ignored-command skipping.
// Only crashes, overruns and hangs count.
#include <cstdint>
#include <cstdio>

#include "plot/plotscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  for (char code : {'H', 'D', 'S'}) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    plot::PlotterEmulation emulation = plot::Default_emulation();
    emulation.interface_code[0] = code;
    plot::PlotState state;
    plot::Begin_plot_run(state, emulation);
    plot::PlotReader reader(f, state.Dialect);
    // Every token consumes at least one byte, so a walk is bounded by the
    // size; the limit turns a loop that stops consuming into a trap.
    plot::ScanLimits limits;
    limits.max_tokens = static_cast<std::int64_t>(size) + 2;
    const plot::ScanCounts counts = plot::Scan_plot(reader, state, emulation, nullptr, limits);
    if (!reader.at_end() || counts.tokens > static_cast<std::int64_t>(size)) __builtin_trap();
    std::fclose(f);
  }
  return 0;
}
