// Feeds bytes to the emulation file reader. Besides crashes and overruns,
// every record it accepts must survive being written as a line of the file
// and read back, and the refused lines must be reported in order.
#include <cstdint>
#include <string_view>

#include "plot/core/emulations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int last_line = 0;
  const plot::EmulationList list =
      plot::Parse_emulations(text, plot::Default_emulation(), [&](int line, plot::EmulationFault) {
        if (line <= last_line) __builtin_trap();
        last_line = line;
      });
  if (list.current < 0 || (list.current > 0 && static_cast<std::size_t>(list.current) >= list.records.size()))
    __builtin_trap();
  for (const plot::PlotterEmulation& e : list.records) {
    const plot::ParsedEmulation again = plot::Parse_emulation_line(plot::Format_emulation_line(e));
    if (again.fault || !(again.record == e)) __builtin_trap();
    if (plot::Emulation_list_line(e).size() < 48) __builtin_trap();
  }
  return 0;
}
