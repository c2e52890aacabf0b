#include "plot/core/zoomplot.h"

#include <limits>
#include <utility>

#include "plot/core/cmdtable.h"

namespace plot {

ZoomPlotWriter::ZoomPlotWriter(OutBuf& out, PlotDialect dialect)
    : out_(out),
      dialect_(dialect),
      terminator_(plot::Terminator(dialect)),
      separator_(plot::Separator(dialect)),
      pen_terminated_(dialect != PlotDialect::DMPL) {}

void ZoomPlotWriter::Mnemonic(int slot) { out_.Put(Slot_text(dialect_, slot)); }

void ZoomPlotWriter::Point(const PlotState& s, PlotPoint p) {
  Int(Plotter_to_user(s, 0, p.x));
  Separator();
  Int(Plotter_to_user(s, 1, p.y));
  Terminator();
}

void ZoomPlotWriter::Pen_up() {
  Mnemonic(kSlotPenUp);
  if (pen_terminated_) Terminator();
}

int ZoomPlotWriter::Move_to(PlotState& s, PlotPoint at) {
  if (at == s.LastOut) return 0;
  Pen_up();
  s.OutPenDown = false;
  // DM/PL has no move command: a pair after the pen-up command moves.
  if (dialect_ == PlotDialect::HPGL) Mnemonic(kSlotPlotAbsolute);
  else if (dialect_ == PlotDialect::SPGL) Mnemonic(kSlotMoveAbsolute);
  Point(s, at);
  s.LastOut = at;
  return 1;
}

void ZoomPlotWriter::Pen_down(PlotState& s) {
  if (s.OutPenDown) return;
  Mnemonic(kSlotPenDown);
  if (pen_terminated_) Terminator();
  s.OutPenDown = true;
}

void ZoomPlotWriter::Lift_pen(PlotState& s) {
  if (!s.OutPenDown) return;
  Pen_up();
  s.OutPenDown = false;
}

int ZoomPlotWriter::Segment(PlotState& s, PlotPoint from, PlotPoint to) {
  if (to == s.LastOut) std::swap(from, to);
  const int moved = Move_to(s, from);
  Pen_down(s);
  // HPGL PA, SPGL DA (draw absolute); DM/PL draws with a bare pair.
  if (dialect_ != PlotDialect::DMPL) Mnemonic(kSlotPlotAbsolute);
  Point(s, to);
  s.LastOut = to;
  return moved;
}

void ZoomPlotWriter::Select_pen(std::int32_t pen) {
  Mnemonic(kSlotSelectPen);
  Int(pen);
  Terminator();
}

void ZoomPlotWriter::Arc(PlotPoint user_centre, std::int32_t sweep) {
  Mnemonic(kSlotArcAbsolute);
  Int(user_centre.x);
  Put(',');
  Int(user_centre.y);
  Put(',');
  Int(sweep);
  Terminator();
}

}  // namespace plot
