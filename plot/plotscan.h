// Reads a plot file to its end the way the interpreters read it, acting on
// nothing: counts what the file holds and names the commands no table knows.
// Checks plot files without a screen or an output file.
#pragma once

#include <cstdint>

#include "plot/ignored.h"
#include "plot/plotread.h"
#include "plot/plotstate.h"

namespace plot {

struct ScanCounts {
  std::int64_t tokens = 0;
  std::int64_t pairs = 0;         // coordinate pairs after mnemonics
  std::int64_t pe_points = 0;     // points of polyline-encoded data
  std::int64_t labels = 0;
  std::int64_t device_controls = 0;
  std::int64_t ignored = 0;       // output family and recognised, ignored
  std::int64_t unknown = 0;
};

class ScanListener : public IgnoredListener {
 public:
  void Ignored_command(const Token& token, int slot) override {}
  virtual void Unknown_command(const Token& token) {}
};

struct ScanLimits {
  bool stop_on_unknown = false;
  std::int64_t max_tokens = -1;  // -1: no limit
};

// REQUIRES: Begin_plot_run (or Reset_plot_state) on `state`, and a reader of
// state.Dialect. Moves CurX, CurY, the pen flags and the other fields the
// commands set (P1 and P2 by IP, LabelTerm by the label terminator command).
ScanCounts Scan_plot(PlotReader& r, PlotState& state, const PlotterEmulation& emulation, ScanListener* listener = nullptr,
                     ScanLimits limits = {});

}  // namespace plot
