// The zoomed plot: a plot file in the dialect of the plot it was cut from,
// holding the drawn segments clipped to the display's view (and fitted to the
// plotter's range when asked) as pen-up, pen-down and plot-absolute commands
// in the plot's user units, and the commands that draw nothing copied
// through, so that a plotter draws the view as the screen showed it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/core/outbuf.h"
#include "plot/core/plotstate.h"

namespace plot {

// Writes plot text in one dialect. Pen bookkeeping (LastOut, OutPenDown)
// lives in the PlotState passed in, as both the writer and the translator
// read it.
class ZoomPlotWriter {
 public:
  ZoomPlotWriter(OutBuf& out, PlotDialect dialect);

  PlotDialect dialect() const { return dialect_; }

  void Mnemonic(int slot);
  void Terminator() { out_.Put(terminator_); }
  void Separator() { out_.Put(separator_); }
  void Put(std::string_view text) { out_.Put(text); }
  void Put(unsigned char c) { out_.Put(static_cast<char>(c)); }
  void Int(std::int32_t v) { out_.PutInt(v); }

  // The pen-up command (with the terminator in HPGL and SPGL).
  void Pen_up();
  // A segment in plotter units, pen down: continues from LastOut when one of
  // its ends is there (reversing it if need be), else moves there with the
  // pen up first. Returns 1 when it wrote that pen-up move, which counts as
  // a segment of its own, else 0.
  int Segment(PlotState& state, PlotPoint from, PlotPoint to);
  // Puts the plotter's pen at `at` (plotter units) with the pen up, unless
  // it stands there already; returns 1 when a move was written.
  int Move_to(PlotState& state, PlotPoint at);
  // The pen-down command unless the pen is down.
  void Pen_down(PlotState& state);
  // The pen-up command unless the pen is up.
  void Lift_pen(PlotState& state);
  // A select-pen command for `pen`.
  void Select_pen(std::int32_t pen);
  // An arc-absolute command: centre in user units, sweep in degrees.
  void Arc(PlotPoint user_centre, std::int32_t sweep);

 private:
  void Point(const PlotState& state, PlotPoint p);

  OutBuf& out_;
  PlotDialect dialect_;
  char terminator_, separator_;
  bool pen_terminated_;  // pen-up and pen-down commands end with the terminator
};

}  // namespace plot
