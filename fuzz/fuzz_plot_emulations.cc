// Feeds bytes to the emulation file reader. Besides crashes and overruns,
// every record it accepts must survive being written as a line of the file
// and read back, the refused lines must be listed in order, and the status
// must say whether any was.
#include <cstdint>
#include <string_view>

#include "plot/core/emulations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  plot::EmulationList list;
  const dos::Status parsed = plot::Parse_emulations(text, plot::Default_emulation(), list);
  if (parsed.ok() != list.refused.empty()) __builtin_trap();
  int last_line = 0;
  for (const plot::EmulationRefusal& r : list.refused) {
    if (r.line <= last_line) __builtin_trap();
    last_line = r.line;
  }
  if (list.current < 0 || (list.current > 0 && static_cast<std::size_t>(list.current) >= list.records.size()))
    __builtin_trap();
  for (const plot::PlotterEmulation& e : list.records) {
    const plot::ParsedEmulation again = plot::Parse_emulation_line(plot::Format_emulation_line(e));
    if (again.fault || !(again.record == e)) __builtin_trap();
    if (plot::Emulation_list_line(e).size() < 48) __builtin_trap();
  }
  return 0;
}
