// The three plot languages a plot file may be written in.
#pragma once

#include <cstdint>

namespace plot {

// Row selector of every command-table look-up; the values are those stored
// by the program.
enum class PlotDialect : std::uint8_t { HPGL = 0, DMPL = 1, SPGL = 2 };

inline constexpr int kDialectCount = 3;

// Dialect of an emulation's interface code: 'H' HPGL, 'S' SPGL, anything
// else DM/PL (the emulation file only admits 'D' besides those two).
constexpr PlotDialect Dialect_from_interface(char code) {
  return code == 'H' ? PlotDialect::HPGL : code == 'S' ? PlotDialect::SPGL : PlotDialect::DMPL;
}

}  // namespace plot
