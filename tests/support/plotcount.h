// The segment counter: an output of the plot interpreter loop that draws
// nothing and counts what a plot holds, for tests, fuzzing and benchmarks.
// It reads a plot exactly as the screen and the translator do; unknown
// commands are listed and skipped (the programs stop at the first).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "plot/core/interp.h"

namespace testsupport {

struct PlotCounts {
  std::int64_t reads = 0;      // coordinate pairs and PE commands ("Commands scanned")
  std::int64_t moves = 0;      // every move of the pen (pairs, PE points, ticks, home)
  std::int64_t segments = 0;   // moves with the pen down: the lines drawn
  std::int64_t circles = 0;
  std::int64_t arcs = 0;
  std::int64_t labels = 0;
  std::int64_t device_controls = 0;
  std::int64_t ignored = 0;    // output family and recognised, ignored commands
  // The extent of the lines drawn, plotter units (low > high: none).
  plot::PlotPoint low{INT32_MAX, INT32_MAX}, high{INT32_MIN, INT32_MIN};
  std::int64_t widths = 0;     // pen-width commands with a width
  std::int64_t line_types = 0; // line-type commands that select a pattern
  std::map<std::string, std::int64_t> ignored_commands;  // by mnemonic
  std::vector<std::string> unknown;  // their tokens, printable
  plot::InterpResult::Stop stop = plot::InterpResult::Stop::End;
};

class CountingOutput final : public plot::PlotOutput {
 public:
  CountingOutput(PlotCounts& counts, const plot::PlotState& state, std::int64_t max_polls = -1)
      : c_(counts), s_(state), max_polls_(max_polls) {}

  bool Stop_requested() override { return max_polls_ >= 0 && ++polls_ > max_polls_; }
  void Command_read() override { ++c_.reads; }
  bool Move(plot::PlotPoint from, plot::PlotPoint to, bool pen_down) override {
    ++c_.moves;
    c_.segments += pen_down;
    if (pen_down) {
      Extend(from);
      Extend(to);
    }
    return true;
  }
  bool Circle(plot::PlotPoint, std::int32_t) override {
    ++c_.circles;
    return true;
  }
  bool Arc(const plot::ArcSpec&) override {
    ++c_.arcs;
    return true;
  }
  bool End_label(bool) override {
    ++c_.labels;
    return true;
  }
  void Device_control(const plot::Token&, const plot::DeviceControl&) override { ++c_.device_controls; }
  bool Skip(const plot::Token& token, plot::PlotReader& r, const plot::PlotState& state) override;
  void Ignored_command(const plot::Token& token, int) override {
    ++c_.ignored;
    ++c_.ignored_commands[std::string(token.view())];
  }
  void Pen_width_set() override { ++c_.widths; }
  void Line_type_set() override { c_.line_types += s_.LineType >= 1 && s_.LineType <= 6; }

 private:
  void Extend(plot::PlotPoint p) {
    c_.low = {std::min(c_.low.x, p.x), std::min(c_.low.y, p.y)};
    c_.high = {std::max(c_.high.x, p.x), std::max(c_.high.y, p.y)};
  }

  PlotCounts& c_;
  const plot::PlotState& s_;
  std::int64_t max_polls_;
  std::int64_t polls_ = 0;
};

// Counts `plot` (open at its start) read with `emulation`'s dialect; `state`
// is left as the run leaves it. `max_polls` (if not -1) stops the run after
// that many commands.
PlotCounts Count_plot(std::FILE* plot, const plot::PlotterEmulation& emulation, plot::PlotState* state = nullptr,
                      std::int64_t max_polls = -1);
// The same for `text`, in the dialect of the interface letter 'H', 'D' or 'S'.
PlotCounts Count_plot_text(const std::string& text, char dialect = 'H', plot::PlotState* state = nullptr);

}  // namespace testsupport
