// The plot interpreter loop: the one place where plot commands are read and
// their rules applied, for every output (the DXF writer, the zoomed plot,
// the screen, the tests' segment counter).
//
// Interpret_plot reads a plot through the reading layer (plotread.h,
// ignored.h) and keeps the interpreter state: the user-unit current point,
// the pen's plotter-unit point, the pen flag, scaling, pens and widths, line
// type, label settings, ticks. What a command draws reaches the output in
// plotter units, already scaled: moves and lines, circles, arcs, labels. An
// output sees the state (PlotState) and may take a command over where it
// copies the plot's own text (the zoomed plot copies pen, line-type and
// width commands as written).
//
// Rules every output shares:
//   - The pen's point after an arc is the arc's end as drawn: the end angle
//     on the truncated radius, around the centre in plotter units; the user
//     point is its user-unit image.
//   - Ticks return the pen to where it stood, in the state it was in.
//   - A NUL, Ctrl-Z, ';' or blank token, DM/PL's end-of-plot command, the
//     end of the file (also inside a mnemonic) end the plot.
//   - SP; (P without a digit) selects pen 1; PW; changes no width.
//   - Optional parameters of LT, SC, SI, SR, LO, DI are those present.
#pragma once

#include <cstdint>
#include <optional>

#include "plot/core/cmdtable.h"
#include "plot/core/emulation.h"
#include "plot/core/ignored.h"
#include "plot/core/plotread.h"
#include "plot/core/plotstate.h"

namespace plot {

struct ArcSpec {
  PlotPoint centre;       // plotter units
  PlotPoint user_centre;  // user units, as the plot gives it
  std::int32_t radius;    // plotter units, truncated; 0 draws nothing
  std::int32_t start;     // degrees, counter-clockwise from the x axis
  std::int32_t sweep;     // degrees; negative runs clockwise
  PlotPoint from, to;     // the pen's plotter point before and after
};

// Where a label is and what the loop knows of it when its text begins.
struct LabelSpec {
  PlotPoint at;  // the pen's plotter point
};

class PlotOutput : public IgnoredListener {
 public:
  enum class Take : std::uint8_t { No, Done, Unknown };

  // Polled before every command; true ends the run (Stop::Aborted).
  virtual bool Stop_requested() { return false; }
  // A coordinate pair or a PE command is about to be read.
  virtual void Command_read() {}

  // The output reads the command itself (zoomed plot: copying). Asked for
  // kSlotSelectPen, kSlotLineType, kSlotPenWidth, kSlotCircle, kSlotLabel,
  // kSlotAbsoluteDirection, kSlotAbsoluteCharSize (SI and SR),
  // kSlotLabelOrigin. Done: taken; Unknown: it turned out unknown.
  virtual Take Take_command(const Token& token, int slot, PlotReader& r) { return Take::No; }

  // The pen went from `from` to `to` (plotter units); a line when
  // `pen_down`. false ends the run (Stop::Output).
  virtual bool Move(PlotPoint from, PlotPoint to, bool pen_down) = 0;
  // A pen-up command (U, PU) was read.
  virtual void Pen_up_command() {}
  // state.PenNumber was set to the low byte of `pen`: by the select-pen
  // command (`in_pe` false) or inside polyline-encoded data.
  virtual void Pen_selected(std::int32_t pen, bool in_pe) {}
  virtual void Line_type_set() {}
  virtual void Pen_width_set() {}
  // A circle around `centre`, plotter units. false ends the run.
  virtual bool Circle(PlotPoint centre, std::int32_t radius) { return true; }
  virtual bool Arc(const ArcSpec& arc) { return true; }
  // A label's text, one character at a time, after Begin_label (false from
  // Label_char stops the text: the run ends with Stop::Output); End_label
  // tells whether the terminator ended it (else the end of the file).
  virtual void Begin_label(const LabelSpec& label) {}
  virtual bool Label_char(unsigned char c) { return true; }
  virtual bool End_label(bool terminated) { return true; }
  // state.LabelTerm was set.
  virtual void Label_terminator_set() {}
  // Device control `dc` after the ESC token `token`.
  virtual void Device_control(const Token& token, const DeviceControl& dc) {}
  // A scale command with four numbers while P1 and P2 are all zero (HPGL):
  // false ends the run (Stop::Output); true goes on without scaling.
  virtual bool Scaling_points_not_set() { return true; }
  // The scale command's end; `set` when it changed the user window.
  virtual void Scale_set(bool set) {}
  // An IP command changed P1 and P2.
  virtual void Input_points_set() {}
  // A command that draws nothing and is not taken above: skip it with its
  // parameters. Returns false when the command is unknown.
  virtual bool Skip(const Token& token, PlotReader& r, const PlotState& state) {
    return Skip_command(r, state, token, this).kind != CommandKind::Unknown;
  }
};

struct InterpResult {
  enum class Stop : std::uint8_t {
    End,      // the end of the plot
    Aborted,  // Stop_requested
    Unknown,  // an unknown command: `token`
    Output,   // the output ended the run
  };
  Stop stop = Stop::End;
  Token token;
};

// One run over `r` from its position. REQUIRES: Begin_plot_run on `state`
// (PlotMode set: 2 uses PenDown as the pen flag, others TrPenDown).
// `pen_point` is the pen's plotter-unit point, (0, 0) at the start.
class PlotInterpreter final : public PeSink {
 public:
  PlotInterpreter(PlotReader& r, PlotState& state, const PlotterEmulation& emulation, PlotOutput& out);
  InterpResult Run();
  PlotPoint pen_point() const { return at_; }

 private:
  using Stop = InterpResult::Stop;
  std::optional<Stop> Command(const Token& t);
  // A coordinate pair, the reader at its first byte: false ends the run.
  bool Pair();
  // The token being interpreted is in `slot` (its key is key_).
  bool Is(int slot) const { return key_ != 0 && Slot_key(s_.Dialect, slot) == key_; }
  bool& Pen() { return s_.PlotMode == kPlotModeDisplay ? s_.PenDown : s_.TrPenDown; }
  bool Draw_to(PlotPoint user);
  void Select_pen();
  void Line_type();
  void Pen_width();
  bool Scale();
  void Direction();
  void Char_size(bool absolute);
  void Tick_length();
  bool Tick(bool x_tick);
  bool Circle();
  bool Arc();
  bool Label();
  void Label_terminator();

  // PeSink
  bool Move_or_draw(PlotPoint to, bool pen_down) override;
  void Select_pen(std::int32_t pen) override;

  PlotReader& r_;
  PlotState& s_;
  const PlotterEmulation& e_;
  PlotOutput& out_;
  PlotPoint at_;
  AxisScaler scale_x_, scale_y_;  // Scale_to_plotter for the run's points
  // Only commands change the scaling: the scalers are checked against the
  // state at the first point after one.
  bool scalers_checked_ = false;
  std::uint32_t key_ = 0;  // Mnemonic_key of the command's token, 0 at the end
};

inline InterpResult Interpret_plot(PlotReader& r, PlotState& state, const PlotterEmulation& emulation,
                                   PlotOutput& out) {
  return PlotInterpreter(r, state, emulation, out).Run();
}

}  // namespace plot
