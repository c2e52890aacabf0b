/*
 * Runs a plot's command stream: reads tokens, keeps the plot state up to date and hands moves,
 * circles, arcs and labels to a PlotOutput. Run sends coordinate pairs straight to Pair and other
 * tokens to Command. The pen's position is held twice, in user units in CurX and CurY and in
 * plotter units in at_, and Draw_to sets both. The output may take over some commands before their
 * parameters are read, and a false from its drawing calls ends the run.
 */
#include "plot/core/interp.h"

#include <array>
#include <cmath>

namespace plot {
namespace {

// As the program has always computed them: angles of arcs and the label
// direction come out in whole degrees from these.
constexpr double kTwoPi = 6.283185307;
// Not the same value as kTwoPi, and used for label directions alone; putting one in place of the
// other would change computed angles.
constexpr double kTwoPiDirection = 6.2831852;

std::int16_t Saturate16(std::int32_t v) {
  return static_cast<std::int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

// The sum is formed in double, where two large 32-bit values cannot overflow.
std::int32_t Saturating_add(std::int32_t a, double b) { return Trunc_to_int32(static_cast<double>(a) + b); }

// A zero run is answered directly, since the quotient below would divide by it.
float Direction_angle(double run, double rise) {
  if (run == 0.0) return rise > 0.0 ? 90.0f : 270.0f;
  return static_cast<float>(std::atan(rise / run) * 360.0 / kTwoPiDirection);
}

}  // namespace

PlotInterpreter::PlotInterpreter(PlotReader& r, PlotState& state, const PlotterEmulation& emulation, PlotOutput& out)
    : r_(r), s_(state), e_(emulation), out_(out) {}

InterpResult PlotInterpreter::Run() {
  InterpResult result;
  while (!r_.at_end()) {
    // Asked between tokens, so a command once begun is carried through before the run is aborted.
    if (out_.Stop_requested()) {
      result.stop = Stop::Aborted;
      return result;
    }
    // A run of coordinate pairs, by far the most of a plot, goes from pair to
    // pair without the mnemonic and its dispatch.
    if (const int first = Number_token_ahead(r_); first >= 0) {
      if (Pair()) continue;
      result.stop = Stop::Output;
      // No mnemonic was read on this path, so a token is made up from the number's first character
      // for the result to carry.
      result.token.text[0] = static_cast<char>(first);
      result.token.length = 1;
      return result;
    }
    const Token t = Read_mnemonic(r_);
    if (t.end) break;
    if (const std::optional<Stop> stop = Command(t)) {
      result.stop = *stop;
      result.token = t;
      return result;
    }
  }
  return result;
}

// The first test that matches decides, so the order of the tests matters. An empty result means
// that the run goes on.
std::optional<InterpResult::Stop> PlotInterpreter::Command(const Token& t) {
  PlotReader& r = r_;
  const PlotDialect d = s_.Dialect;
  const unsigned char first = t.first();
  // Asks the output whether it wants the command while its parameters are still unread. On No the
  // interpreter reads them itself; otherwise it must leave them alone.
  auto taken = [&](int slot) -> std::optional<PlotOutput::Take> {
    const PlotOutput::Take take = out_.Take_command(t, slot, r);
    if (take == PlotOutput::Take::No) return std::nullopt;
    return take;
  };
  // A command the output took needs nothing more here, and only Unknown ends the run.
  auto unknown_or_next = [](PlotOutput::Take take) -> std::optional<Stop> {
    if (take == PlotOutput::Take::Unknown) return Stop::Unknown;
    return std::nullopt;
  };
  auto ok = [](bool going_on) -> std::optional<Stop> {
    if (going_on) return std::nullopt;
    return Stop::Output;
  };

  // The number's first character is pushed back so that Pair reads the number whole.
  if (Is_number_start(t)) {
    r.Unget();
    return ok(Pair());
  }
  // A command may change the scaling, so the next Draw_to must compare its scalers with the state
  // again. Coordinate pairs leave the flag alone.
  scalers_checked_ = false;
  key_ = t.end ? 0 : Mnemonic_key(t.view());
  // The file ended inside a mnemonic: what came before is complete.
  if (t.length == 1 && r.at_end() && (d != PlotDialect::DMPL || first == 'E' || first == 'C')) return Stop::End;
  const bool spgl = d == PlotDialect::SPGL;
  if (Is(kSlotPlotRelative) || Is(kSlotDrawRelative) || Is(kSlotMoveRelative)) {
    s_.Absolute = false;
    // In SPGL these commands also set the pen: down for the drawing one, up for the other two.
    if (spgl) Pen() = Is(kSlotDrawRelative);
  } else if (Is(kSlotPlotAbsolute2) || Is(kSlotPlotAbsolute) || Is(kSlotMoveAbsolute)) {
    s_.Absolute = true;
    if (spgl) Pen() = Is(kSlotPlotAbsolute);
  } else if (Is(kSlotPenUp)) {
    Pen() = false;
    out_.Pen_up_command();
  } else if (Is(kSlotPenDown)) {
    Pen() = true;
  } else if (Is(kSlotPolylineEncoded)) {
    // The encoded data calls back into this object for its moves and pen choices, and may change
    // the pen state handed to it.
    out_.Command_read();
    return ok(Parse_pe(r, s_, Pen(), *this));
  } else if (Is(kSlotSelectPen)) {
    if (const auto take = taken(kSlotSelectPen)) return unknown_or_next(*take);
    Select_pen();
  } else if (Is(kSlotLineType)) {
    if (const auto take = taken(kSlotLineType)) return unknown_or_next(*take);
    Line_type();
  } else if (Is(kSlotPenWidth)) {
    // Lines have widths from the first pen-width command on, PW; included.
    s_.ThickLines = true;
    // ThickLines is set by now, so it holds even when the output takes the command.
    if (const auto take = taken(kSlotPenWidth)) return unknown_or_next(*take);
    Pen_width();
  } else if (Is(kSlotCircle)) {
    if (const auto take = taken(kSlotCircle)) {
      // The pen is up after a circle whether the output took the command or it is drawn here.
      Pen() = false;
      return unknown_or_next(*take);
    }
    const bool going_on = Circle();
    Pen() = false;
    return ok(going_on);
  } else if (Is(kSlotArcAbsolute)) {
    return ok(Arc());
  } else if (Is(kSlotLabel)) {
    if (const auto take = taken(kSlotLabel)) return unknown_or_next(*take);
    return ok(Label());
  } else if (Is(kSlotLabelTerminator)) {
    // Before the output family: DM/PL's ET begins with that family's E.
    Label_terminator();
  } else if (Is(kSlotOneCharacter)) {
    // The character after this command belongs to it; left in the stream it would be read as a
    // command.
    r.Get();
  } else if (first == 27) {
    out_.Device_control(t, Read_device_control(r));
  } else if (Is(kSlotScale)) {
    return ok(Scale());
  } else if (Is(kSlotAbsoluteDirection)) {
    if (const auto take = taken(kSlotAbsoluteDirection)) return unknown_or_next(*take);
    Direction();
  } else if (Is(kSlotAbsoluteCharSize) || Is(kSlotRelativeCharSize)) {
    const bool absolute = Is(kSlotAbsoluteCharSize);
    if (const auto take = taken(absolute ? kSlotAbsoluteCharSize : kSlotRelativeCharSize))
      return unknown_or_next(*take);
    Char_size(absolute);
  } else if (Is(kSlotLabelOrigin)) {
    if (const auto take = taken(kSlotLabelOrigin)) return unknown_or_next(*take);
    std::array<float, 1> n{};
    // Without a parameter the origin goes back to 1.
    s_.LabelOrigin = Read_parameters(r, n) == 0 ? 1 : static_cast<std::uint8_t>(Trunc_to_int32(n[0]));
  } else if (Is(kSlotHome)) {
    // A move to the user origin with the pen up; Draw_to scales it like any other point.
    Pen() = false;
    return ok(Draw_to({0, 0}));
  } else if (Is(kSlotInputP1P2)) {
    std::array<float, 8> n{};
    const int count = Read_parameters(r, n);
    // Up to eight numbers are read, but at most four are handed on.
    Apply_IP(s_, e_, std::span<const float>(n.data(), static_cast<std::size_t>(count < 4 ? count : 4)));
    out_.Input_points_set();
  } else if (Is(kSlotTickLength)) {
    Tick_length();
  } else if (Is(kSlotXTick) || Is(kSlotYTick)) {
    return ok(Tick(Is(kSlotXTick)));
  } else if (first == 0 || first == 0xFF || first == ';' || first == 26 || first == ' ' || Is(kSlotEndOfPlot)) {
    // A NUL, 0xFF, ';', Ctrl-Z or blank where a command should start ends the plot, as the
    // end-of-plot command does.
    return Stop::End;
  } else if (!out_.Skip(t, r, s_)) {
    // Skip is tried last, after the tests for the commands acted on, and its refusal makes the
    // token unknown.
    return Stop::Unknown;
  }
  return std::nullopt;
}

bool PlotInterpreter::Pair() {
  out_.Command_read();
  return Draw_to(Read_coordinate_pair(r_, s_));
}

// `user` is an absolute position; the pen state decides whether the output draws or just moves.
bool PlotInterpreter::Draw_to(PlotPoint user) {
  s_.CurX = user.x;
  s_.CurY = user.y;
  // The scalers are compared with the state once after a command and rebuilt if they differ, so a
  // long run of pairs pays for one check. Code that changes the scaling elsewhere must clear the
  // flag too.
  if (!scalers_checked_) {
    if (!scale_x_.Matches(s_, 0)) scale_x_.Set(s_, 0);
    if (!scale_y_.Matches(s_, 1)) scale_y_.Set(s_, 1);
    scalers_checked_ = true;
  }
  const PlotPoint to{scale_x_(user.x), scale_y_(user.y)};
  const bool going_on = out_.Move(at_, to, Pen());
  // The position advances even when the output asks to stop.
  at_ = to;
  return going_on;
}

// Takes plotter units and leaves CurX and CurY as they are, unlike Draw_to.
bool PlotInterpreter::Move_or_draw(PlotPoint to, bool pen_down) {
  const bool going_on = out_.Move(at_, to, pen_down);
  at_ = to;
  return going_on;
}

void PlotInterpreter::Select_pen(std::int32_t pen) {
  // A pen chosen inside polyline-encoded data is chosen as by the
  // select-pen command.
  s_.PenNumber = static_cast<std::uint8_t>(pen);
  out_.Pen_selected(pen, true);
}

void PlotInterpreter::Select_pen() {
  // A command without a number selects pen 1.
  const std::int32_t pen = Probe_terminator(r_) ? 1 : Trunc_to_int32(Read_number(r_));
  s_.PenNumber = static_cast<std::uint8_t>(pen);
  out_.Pen_selected(pen, false);
}

void PlotInterpreter::Line_type() {
  if (s_.Dialect == PlotDialect::DMPL) {
    s_.LineType = Probe_terminator(r_) ? 0 : static_cast<std::uint8_t>(Trunc_to_int32(Read_number(r_)));
  } else {
    // The pattern number and the pattern length, which is dropped; blanks
    // separate them as well as commas do.
    std::array<float, 2> n{};
    s_.LineType = Read_parameters(r_, n) == 0 ? 0 : static_cast<std::uint8_t>(Trunc_to_int32(n[0]));
  }
  out_.Line_type_set();
}

void PlotInterpreter::Pen_width() {
  // Without parameters the widths stay as they are.
  if (Probe_terminator(r_)) return;
  const float width = Read_number(r_);
  // The width comes first and the pen it applies to second.
  const int pen = Pen_index(Trunc_to_int32(Read_number(r_)));
  s_.PenWidth[static_cast<std::size_t>(pen)] = width;
  out_.Pen_width_set();
}

bool PlotInterpreter::Scale() {
  // xmin, xmax, ymin, ymax and the HP-GL type (and its isotropic extras).
  std::array<float, 7> n{};
  const int count = Read_parameters(r_, n);
  bool set = false;
  // Without numbers the user window becomes P1 to P2, so that a user unit equals a plotter unit.
  // ScaleOn keeps its value.
  if (count == 0) {
    s_.UserMin = s_.P1;
    s_.UserMax = s_.P2;
    set = true;
  } else if (count >= 4) {
    // With both scaling points at the origin there is no range to map the window to. The output
    // decides whether the run stops or goes on with the old window.
    if (s_.Dialect == PlotDialect::HPGL && s_.P1 == PlotPoint{} && s_.P2 == PlotPoint{}) {
      if (!out_.Scaling_points_not_set()) return false;
    } else {
      // The numbers come as x pair, then y pair: 0, 1000, 0, 800 gives the window (0, 0) to (1000,
      // 800).
      s_.UserMin = {Trunc_to_int32(n[0]), Trunc_to_int32(n[2])};
      s_.UserMax = {Trunc_to_int32(n[1]), Trunc_to_int32(n[3])};
      // With type 2 the maxima are multiples of P2: 2 and 3 with P2 at (10250, 7796) give (20500,
      // 23388).
      if (s_.Dialect == PlotDialect::HPGL && count >= 5 && Trunc_to_int32(n[4]) == 2) {
        s_.UserMax.x = Trunc_to_int32(static_cast<double>(s_.UserMax.x) * s_.P2.x);
        s_.UserMax.y = Trunc_to_int32(static_cast<double>(s_.UserMax.y) * s_.P2.y);
      }
      s_.ScaleOn = true;
      set = true;
    }
  }
  // One to three numbers make no user window: nothing changes.
  out_.Scale_set(set);
  return true;
}

void PlotInterpreter::Direction() {
  std::array<float, 2> n{};
  if (Read_parameters(r_, n) == 0) {
    s_.LabelAngle = 0.0f;
    return;
  }
  s_.LabelAngle = Direction_angle(n[0], n[1]);
}

void PlotInterpreter::Char_size(bool absolute) {
  std::array<float, 2> n{};
  const int count = Read_parameters(r_, n);
  // No parameters restore the default, and a single number changes nothing.
  if (count == 0) {
    s_.CharHeight = 150.0f;  // the plotter's default size
  } else if (count >= 2) {
    // Only the second number, the height, is used. Absolute sizes are centimetres; relative ones
    // are percent of the distance from P1 to P2 in y: 1.5 with y values of 596 and 7796 gives 7200
    // * 0.015 = 108.
    s_.CharHeight = absolute ? static_cast<float>(static_cast<double>(n[1]) * s_.UnitsPerCm)
                             : static_cast<float>((static_cast<double>(s_.P2.y) - s_.P1.y) * (n[1] / 100.0));
  }
}

void PlotInterpreter::Tick_length() {
  const int c = r_.Get();
  if (!Is_number_start(c)) {
    // Lengths are kept in hundredths of a percent, so 50 is half a percent of the user window.
    s_.TickPlus = s_.TickMinus = 50;
    return;
  }
  r_.Unget();
  s_.TickPlus = Saturate16(Trunc_to_int32(static_cast<double>(Read_number(r_)) * 100.0));
  // When just one length is given, the tick has no part on the minus side.
  s_.TickMinus = 0;
  const int k = r_.Get();
  if (Is_number_start(k)) {
    r_.Unget();
    s_.TickMinus = Saturate16(Trunc_to_int32(static_cast<double>(Read_number(r_)) * 100.0));
  }
}

// Draws one tick through the current point as a pen-up move and a stroke, then puts the pen back.
// An x tick runs along y. With a window 10000 high, both lengths at 50 and the point at y = 1000,
// it goes from 950 to 1050.
bool PlotInterpreter::Tick(bool x_tick) {
  const std::int32_t cx = s_.CurX, cy = s_.CurY;
  const bool pen = Pen();
  const PlotPoint base = at_;
  PlotPoint from{cx, cy}, to{cx, cy};
  if (x_tick) {
    const double d = static_cast<double>(s_.UserMax.y) - s_.UserMin.y;
    from.y = Trunc_to_int32(cy - d * s_.TickMinus / 10000.0);
    to.y = Trunc_to_int32(cy + d * s_.TickPlus / 10000.0);
  } else {
    const double d = static_cast<double>(s_.UserMax.x) - s_.UserMin.x;
    from.x = Trunc_to_int32(cx - d * s_.TickMinus / 10000.0);
    to.x = Trunc_to_int32(cx + d * s_.TickPlus / 10000.0);
  }
  Pen() = false;
  bool going_on = Draw_to(from);
  Pen() = true;
  // A stop on the first move prevents the stroke, but the state below is still restored.
  going_on = going_on && Draw_to(to);
  // The pen returns to where it stood, in the state it was in: an axis drawn
  // with ticks along it goes on from the tick's foot.
  Pen() = pen;
  // The position is put back without a call to the output, so the next move starts from the old
  // point, not from the tick's end.
  s_.CurX = cx;
  s_.CurY = cy;
  at_ = base;
  return going_on;
}

// In HPGL the centre is the pen's position; the other dialects give it before the radius. at_ does
// not change in either case.
bool PlotInterpreter::Circle() {
  PlotPoint centre;
  std::int32_t radius;
  if (s_.Dialect == PlotDialect::HPGL) {
    centre = at_;
    radius = Trunc_to_int32(Read_number(r_));
    // A radius is a length: the x axis's factor, without its offset.
    if (s_.ScaleOn) {
      // Multiplying before dividing keeps the precision: radius 3 with range 10000 and span 4000
      // gives 7, where dividing first would give 6. The wide type holds the product, and an empty
      // window gives radius 0 instead of a division by zero.
      const __int128 span = static_cast<__int128>(s_.UserMax.x) - s_.UserMin.x;
      const __int128 range = static_cast<__int128>(s_.P2.x) - s_.P1.x;
      radius = span == 0 ? 0 : Trunc_to_int32(static_cast<double>(radius * range / span));
    }
    if (!Probe_terminator(r_)) Read_number(r_);  // chord tolerance
  } else {
    // Declarators are evaluated in order, so x is read before y; as arguments of one call the two
    // reads could happen in either order.
    const float x = Read_number(r_), y = Read_number(r_);
    if (s_.Absolute) {
      centre = {Trunc_to_int32(x), Trunc_to_int32(y)};
    } else {
      // A relative centre also moves the current user point.
      s_.CurX = Saturating_add(s_.CurX, x);
      s_.CurY = Saturating_add(s_.CurY, y);
      centre = {s_.CurX, s_.CurY};
    }
    radius = Trunc_to_int32(Read_number(r_));
  }
  return out_.Circle(centre, radius);
}

// The radius and start angle are not in the command; they follow from where the pen stands
// relative to the centre. With the centre at (0, 0), the pen at (100, 0), no scaling and a sweep
// of 90, the radius is 100, the start 0 and the end (0, 100).
bool PlotInterpreter::Arc() {
  const float x = Read_number(r_), y = Read_number(r_);
  ArcSpec arc;
  arc.user_centre = s_.Absolute ? PlotPoint{Trunc_to_int32(x), Trunc_to_int32(y)}
                                : PlotPoint{Saturating_add(s_.CurX, x), Saturating_add(s_.CurY, y)};
  const PlotPoint& user = arc.user_centre;
  arc.centre = {Scale_to_plotter(s_, 0, user.x), Scale_to_plotter(s_, 1, user.y)};
  arc.sweep = Trunc_to_int32(Read_number(r_));
  if (s_.Dialect == PlotDialect::HPGL && !Probe_terminator(r_)) Read_number(r_);  // chord tolerance
  // The radius is measured in plotter units, the start angle below in user units.
  const double dx = static_cast<double>(at_.x) - arc.centre.x, dy = static_cast<double>(at_.y) - arc.centre.y;
  arc.radius = Trunc_to_int32(std::sqrt(dy * dy + dx * dx));
  const double ux = static_cast<double>(s_.CurX) - user.x, uy = static_cast<double>(s_.CurY) - user.y;
  // The constant lies just below two pi, so a right angle comes out slightly above 90 and is cut
  // to 90, not to 89.
  arc.start = Trunc_to_int32(std::atan2(uy, ux) / kTwoPi * 360.0);
  // The pen ends where the arc drawn ends: the end angle on the radius as
  // written, around the centre; the user point follows as its image.
  const double e = (static_cast<double>(arc.start) + arc.sweep) * kTwoPi / 360.0;
  arc.from = at_;
  arc.to = {Trunc_to_int32(arc.centre.x + arc.radius * std::cos(e)),
            Trunc_to_int32(arc.centre.y + arc.radius * std::sin(e))};
  const bool going_on = out_.Arc(arc);
  at_ = arc.to;
  // The user point is computed back from the rounded plotter point, so that the two positions
  // agree for what follows.
  s_.CurX = Plotter_to_user(s_, 0, at_.x);
  s_.CurY = Plotter_to_user(s_, 1, at_.y);
  return going_on;
}

bool PlotInterpreter::Label() {
  // The label begins before the option list is read, so the height and angle in the state may
  // still change until the first character.
  out_.Begin_label({at_});
  if (s_.Dialect != PlotDialect::HPGL) {
    // An option list: (S height, X run, Y rise, ...).
    if (r_.Get() == '(') {
      bool have_run = false, have_rise = false;
      double run = 0.0, rise = 0.0;
      for (int c = r_.Get(); c != PlotReader::kEnd && c != ')'; c = r_.Get()) {
        if (c == ',') continue;
        const int option = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        if (option == 'S') {
          s_.CharHeight = static_cast<float>(static_cast<double>(Read_number(r_)) * 7.0);
        } else if (option == 'X') {
          run = Read_number(r_);
          have_run = true;
        } else if (option == 'Y') {
          rise = Read_number(r_);
          have_rise = true;
        }
        // The rest of the item.
        int k = r_.Get();
        while (k != PlotReader::kEnd && k != ',' && k != ')') k = r_.Get();
        // A comma goes on to the next option. After ')' the loop must end here, or its next read
        // would take the label's first character.
        if (k == ')' || k == PlotReader::kEnd) break;
      }
      // An angle needs both run and rise; one alone leaves the direction as it was.
      if (have_run && have_rise) s_.LabelAngle = Direction_angle(run, rise);
    } else {
      // There is no option list, so the character belongs to the label's text.
      r_.Unget();
    }
  }
  const LabelEnd end = Read_label_text(r_, s_.LabelTerm, [this](unsigned char c) { return out_.Label_char(c); });
  // When the output stops inside the text, End_label is not called.
  if (end == LabelEnd::Stopped) return false;
  // The output learns whether the terminator was found or the text ended without it.
  return out_.End_label(end == LabelEnd::Terminator);
}

// HPGL takes the next character itself, whatever it is. The other dialects give its decimal code,
// so 3 means the character with code 3.
void PlotInterpreter::Label_terminator() {
  if (s_.Dialect == PlotDialect::HPGL) {
    const int c = r_.Get();
    if (c != PlotReader::kEnd) s_.LabelTerm = static_cast<unsigned char>(c);
  } else {
    s_.LabelTerm = static_cast<unsigned char>(Trunc_to_int32(Read_number(r_)));
  }
  out_.Label_terminator_set();
}

}  // namespace plot
