// Feeds bytes to the plot interpreter loop in each dialect, with the segment
// counter as its output: mnemonics, numbers, polyline-encoded data, device
// control, labels and ignored-command skipping. Only crashes, overruns and
// hangs count.
#include <cstdint>
#include <cstdio>

#include "tests/support/plotcount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  for (char code : {'H', 'D', 'S'}) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    plot::PlotterEmulation emulation = plot::Default_emulation();
    emulation.interface_code[0] = code;
    // Every command consumes at least one byte, so a run is bounded by the
    // size; the limit turns a loop that stops consuming into a trap.
    const testsupport::PlotCounts counts =
        testsupport::Count_plot(f, emulation, nullptr, static_cast<std::int64_t>(size) + 2);
    if (counts.stop == plot::InterpResult::Stop::Aborted) __builtin_trap();
    std::fclose(f);
  }
  return 0;
}
