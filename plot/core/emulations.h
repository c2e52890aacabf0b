// Plotter emulations: the QUILRN.EMU file and its lines (the selection
// list and the dialogue that defines a new plotter: plot/ui/emusel.h).
//
// QUILRN.EMU is a text file in the program's directory, one record per line
// (at most 119 characters; the rest of a longer line is read as the next
// line), a line starting with '!' being a comment. Fields are separated by
// white space:
//   model interface size rotate lowx lowy highx highy [P1x P1y P2x P2y]
// interface H (HPGL), D (DM/PL) or S (SPGL), rotate 0 or 1, the numbers
// decimal. A DM/PL plotter's scaling points are its range corners, whatever
// the line gives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/core/emulation.h"

namespace plot {

inline constexpr char kEmulationFile[] = "QUILRN.EMU";

// Why a line of the emulation file was refused. The texts are the reasons
// that error 23 quotes.
enum class EmulationFault {
  kInterfaceBad,      // "Interface code bad"
  kRotationBad,       // "Rotation code bad"
  kTooFew,            // "Too few parameters"
  kTooMany,           // "Too many parameters"
  kIdenticalRange,    // "Identical range points"
  kIdenticalScaling,  // "Identical scaling points"
};
const char* Fault_reason(EmulationFault fault);

struct ParsedEmulation {
  PlotterEmulation record;
  std::optional<EmulationFault> fault;  // empty: a valid record
};

// One line (without its line end) of the emulation file, comment lines
// excepted. Fields longer than their record fields are cut to fit; the
// interface is checked whole.
ParsedEmulation Parse_emulation_line(std::string_view line);

struct EmulationList {
  std::vector<PlotterEmulation> records;  // valid records, in file order
  // Index of the first record with the model, size, interface and rotation
  // of the current emulation; 0 when none has them.
  int current = 0;
};

// Reads the whole text of an emulation file. `report` hears each refused
// line once, with its 1-based number (comment lines are counted). Reading
// stops at a Ctrl-Z, as a DOS text file ends there.
using EmulationReport = std::function<void(int line, EmulationFault fault)>;
EmulationList Parse_emulations(std::string_view text, const PlotterEmulation& current, const EmulationReport& report);

// The record as a line of the file, line end included.
std::string Format_emulation_line(const PlotterEmulation& e);
// The record as a line of the selection list (48 characters).
std::string Emulation_list_line(const PlotterEmulation& e);

// Full path of QUILRN.EMU in the program's directory.
std::string Emulation_file_path();

}  // namespace plot
