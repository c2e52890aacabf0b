#include "plot/translate.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "common/filenames.h"
#include "common/outbuf.h"
#include "platform/dos/dosfs.h"
#include "plot/cmdtable.h"
#include "plot/dxfwrite.h"
#include "plot/errorbox.h"
#include "plot/ignored.h"
#include "plot/plotread.h"
#include "plot/zoomplot.h"

namespace plot {
namespace {

// As the program has always written it: angles of arcs and the turn of the
// label direction come out in whole degrees from these.
constexpr double kTwoPi = 6.283185307;
constexpr double kTwoPiDirection = 6.2831852;

constexpr std::string_view kTempName = "QUILRN.T$$";
// LastOut after anything that moves the plotter's pen to a place the
// translator does not follow (a label): no segment starts there.
constexpr PlotPoint kNowhere{-2000000, -2000000};

std::string Join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  const char last = directory.back();
  if (last == '/' || last == '\\' || last == ':') return directory + std::string(name);
  const bool backslashes = directory.find('\\') != std::string::npos && directory.find('/') == std::string::npos;
  return directory + (backslashes ? '\\' : '/') + std::string(name);
}

std::int16_t Saturate16(std::int32_t v) {
  return static_cast<std::int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

std::int32_t Saturating_add(std::int32_t a, double b) { return Trunc_to_int32(static_cast<double>(a) + b); }

void Count(std::int32_t& n) {
  if (n != std::numeric_limits<std::int32_t>::max()) ++n;
}

enum class Step : std::uint8_t { Next, End, Unknown };

class Translator final : public PeSink, public IgnoredListener {
 public:
  Translator(const TranslateJob& job, const TranslatorSettings& settings, TranslatorUi& ui)
      : job_(job), set_(settings), ui_(ui), dxf_out_(job.OutputIsDxf), clip_(job.ClipToView) {}

  TranslateResult Run();

 private:
  using End = TranslateResult::End;

  TranslateResult Finish(End end) {
    out_.reset();  // an unfinished output is dropped with its temporary file
    ui_.End_progress();
    result_.end = end;
    result_.SegmentCount = SegmentCount_;
    result_.commands = commands_;
    return result_;
  }
  void Close_log(std::string_view last_line) {
    if (!log_) return;
    Log(last_line);
    log_->Close();
    log_.reset();
  }

  bool Is(const Token& t, int slot) const { return Token_is(t, s_.Dialect, slot); }
  bool Logging() const { return log_.has_value(); }
  bool Zoomed() const { return !dxf_out_; }
  void Log(std::string_view text) {
    if (log_) log_->Put(text);
  }
  void Log_int(std::int32_t v) {
    if (log_) log_->PutInt(v);
  }
  std::int32_t Layer() const { return set_.PenColor[static_cast<std::size_t>(Pen_index(s_.PenNumber))]; }
  void Show_commands() {
    Count(commands_);
    ui_.Commands_scanned(commands_);
  }
  void Count_segment() {
    Count(SegmentCount_);
    ui_.Vectors_written(SegmentCount_);
  }
  // Thickness of the selected pen's lines in plotter units.
  void Set_pen_thickness() {
    const double units = static_cast<double>(s_.PenWidth[static_cast<std::size_t>(Pen_index(s_.PenNumber))]) *
                         s_.UnitsPerCm;
    s_.PenThickness = Saturate16(Trunc_to_int32(units));
  }

  Step Command(const Token& t);
  void Translate_to(PlotPoint user);
  void Write_segment(PlotPoint from, PlotPoint to, bool pen_down);
  void Select_pen_command();
  void Line_type_command();
  void Pen_width_command();
  void Scale_command();
  void Input_p1_p2();
  void Direction_command();
  void Tick_length();
  void Tick(bool x_tick);
  void Write_dxf_circle();
  void Write_arc();
  void Write_dxf_text();
  void Clipped_circle(const Token& t);
  void Clipped_label(const Token& t);
  void Device_control(const Token& t);
  void Label_terminator();
  void End_of_plot();
  bool Ignored(const Token& t);
  // Copies characters to the zoomed plot while `keep` says so; the one that
  // stops the copy is consumed when it is the terminator, else pushed back.
  template <class Keep>
  void Copy_while(Keep keep);

  // PeSink
  bool Move_or_draw(PlotPoint to, bool pen_down) override {
    Write_segment(TrPoint, to, pen_down);
    TrPoint = to;
    return true;
  }
  void Select_pen(std::int32_t pen) override;
  // IgnoredListener
  void Ignored_command(const Token& token, int slot) override;
  void Ignored_text(unsigned char c) override {
    if (log_) log_->Put(static_cast<char>(c));
    if (zoom_) zoom_->Put(c);
  }

  const TranslateJob& job_;
  const TranslatorSettings& set_;
  TranslatorUi& ui_;
  const bool dxf_out_;
  const bool clip_;
  PlotState s_;
  std::optional<PlotReader> r_;
  std::optional<OutBuf> out_, log_;
  std::optional<DxfWriter> dxf_;
  std::optional<ZoomPlotWriter> zoom_;
  ClipRect window_;
  OutputOptions options_;
  double fill_scale_ = 1.0;
  PlotPoint TrPoint;  // current point, plotter units
  bool first_pen_up_ = true;
  std::int32_t commands_ = 0;
  std::int32_t SegmentCount_ = 0;
  TranslateResult result_;
};

TranslateResult Translator::Run() {
  const PlotterEmulation& e = set_.Emulation;
  if (clip_) window_ = Compute_view_window(e, set_.AspectCorrection, job_.view);
  Begin_plot_run(s_, e);
  s_.PlotMode = dxf_out_ ? kPlotModeDxf : kPlotModeZoomedPlot;
  Set_pen_thickness();
  options_.OutRotate = e.rotated();
  options_.OutLow = e.low;
  options_.OutHigh = e.high;
  if (clip_) {
    ui_.Output_options(options_);
    fill_scale_ = Fill_scale(window_, options_);
  } else {
    options_.FillRange = false;
  }

  std::string_view title = " Generating Clipped Plot File... ";
  if (dxf_out_) title = set_.BinaryDxf ? " Generating Binary DXF File... " : " Generating ASCII DXF File... ";
  ui_.Begin_progress(title, dxf_out_ ? 6 : 7);
  ui_.Commands_scanned(0);
  ui_.Vectors_written(0);

  const std::string& dir = job_.directory;
  result_.output_path = Join(dir, dxf_out_ ? RawName(job_.plot_path) + ".DXF" : "QUILRN" + set_.PlotExtension);
  const std::string& output = result_.output_path;
  if (dos::Exists(output) && !ui_.Ok_to_overwrite(output)) return Finish(End::Declined);

  dos::ReplaceFile temp(output, kTempName);
  std::FILE* stream = nullptr;
  if (temp.ok()) {
    // The buffer owns a stream of its own on the temporary file, which the
    // ReplaceFile keeps open until it renames it.
    const int fd = ::dup(::fileno(temp.get()));
    if (fd >= 0 && !(stream = ::fdopen(fd, "wb"))) ::close(fd);
  }
  if (!stream) {
    ui_.Error(kErrTempFile, Join(dir, kTempName));
    return Finish(End::Failed);
  }
  out_.emplace(stream);

  if (set_.LogIgnored) {
    result_.log_path = Join(dir, RawName(job_.plot_path) + ".LOG");
    if (dos::Exists(result_.log_path) && !ui_.Ok_to_overwrite(result_.log_path)) return Finish(End::Declined);
    dos::File log = dos::Open(result_.log_path, "wb");
    if (!log) {
      ui_.Error(kErrLogFile, result_.log_path);
      return Finish(End::Failed);
    }
    log_.emplace(log.release());
    Log("Commands ignored during creation of: ");
    Log(output);
  }
  ui_.Abort_hint();

  if (dxf_out_) {
    dxf_.emplace(*out_, set_.BinaryDxf, set_.DxfScale);
    dxf_->Write_dxf_header(options_.OutLow, options_.OutHigh);
  } else {
    zoom_.emplace(*out_, s_.Dialect);
  }

  r_.emplace(job_.plot, s_.Dialect);
  PlotReader& r = *r_;
  while (!r.at_end()) {
    if (ui_.Abort_requested()) {
      Close_log("\nAborted.\n");
      return Finish(End::Aborted);
    }
    const Token t = Read_mnemonic(r);
    if (t.end) break;
    const Step step = Command(t);
    if (step == Step::End) break;
    if (step == Step::Unknown) {
      std::string token(t.view());
      ui_.Error(kErrUnrecognizedCommand, token);
      Close_log("\nError termination.\n");
      return Finish(End::Failed);
    }
  }

  End_of_plot();
  if (dxf_) dxf_->Write_dxf_trailer();
  Close_log("\nCompleted.\n");
  const bool written = out_->Close() && !r.read_error();
  out_.reset();
  if (!written || !temp.Commit()) {
    temp.Abandon();
    ui_.Error(dxf_out_ ? kErrDxfFile : kErrCreatingZoomedPlot, Short_Name(output, 25));
    return Finish(End::Failed);
  }
  TranslateResult done = Finish(End::Completed);
  if (!dxf_out_) ui_.Send_zoomed_plot(output);
  return done;
}

Step Translator::Command(const Token& t) {
  PlotReader& r = *r_;
  const PlotDialect d = s_.Dialect;
  const unsigned char first = t.first();
  if (Is_number_start(t)) {
    Show_commands();
    r.Unget();
    Translate_to(Read_coordinate_pair(r, s_));
    return Step::Next;
  }
  // The file ended inside a mnemonic: what came before is complete.
  if (t.length == 1 && r.at_end() && (d != PlotDialect::DMPL || first == 'E' || first == 'C')) return Step::End;
  const bool spgl = d == PlotDialect::SPGL;
  if (Is(t, kSlotPlotRelative) || Is(t, kSlotDrawRelative) || Is(t, kSlotMoveRelative)) {
    s_.Absolute = false;
    if (spgl) s_.TrPenDown = Is(t, kSlotDrawRelative);
  } else if (Is(t, kSlotPlotAbsolute2) || Is(t, kSlotPlotAbsolute) || Is(t, kSlotMoveAbsolute)) {
    s_.Absolute = true;
    if (spgl) s_.TrPenDown = Is(t, kSlotPlotAbsolute);
  } else if (Is(t, kSlotPenUp)) {
    s_.TrPenDown = false;
    if (first_pen_up_) {
      first_pen_up_ = false;
      if (zoom_) {
        zoom_->Pen_up();
        s_.OutPenDown = false;
      }
    }
  } else if (Is(t, kSlotPenDown)) {
    s_.TrPenDown = true;
  } else if (Is(t, kSlotPolylineEncoded)) {
    Show_commands();
    Parse_pe(r, s_, s_.TrPenDown, *this);
  } else if (Is(t, kSlotSelectPen)) {
    Select_pen_command();
  } else if (Is(t, kSlotLineType)) {
    Line_type_command();
  } else if (Is(t, kSlotPenWidth)) {
    Pen_width_command();
    s_.ThickLines = true;
  } else if (Is(t, kSlotCircle)) {
    if (Zoomed() || clip_) Clipped_circle(t);
    else Write_dxf_circle();
    s_.TrPenDown = false;
  } else if (Is(t, kSlotArcAbsolute)) {
    Write_arc();
  } else if (Is(t, kSlotLabel)) {
    if (Zoomed() || clip_) Clipped_label(t);
    else Write_dxf_text();
  } else if (Is(t, kSlotLabelTerminator)) {
    // Before the output family: DM/PL's ET begins with that family's E.
    Label_terminator();
  } else if (Is(t, kSlotOneCharacter)) {
    r.Get();
  } else if (first == 27) {
    Device_control(t);
  } else if (Is(t, kSlotScale)) {
    Scale_command();
  } else if (Is(t, kSlotAbsoluteDirection)) {
    if (Zoomed()) return Ignored(t) ? Step::Next : Step::Unknown;
    Direction_command();
  } else if (Is(t, kSlotAbsoluteCharSize) || Is(t, kSlotRelativeCharSize)) {
    if (Zoomed()) return Ignored(t) ? Step::Next : Step::Unknown;
    std::array<float, 2> n{};
    const int count = Read_parameters(r, n);
    if (count == 0) {
      s_.CharHeight = 150.0f;  // the plotter's default size
    } else if (count >= 2) {
      s_.CharHeight = Is(t, kSlotAbsoluteCharSize)
                          ? static_cast<float>(static_cast<double>(n[1]) * s_.UnitsPerCm)
                          : static_cast<float>((static_cast<double>(s_.P2.y) - s_.P1.y) * (n[1] / 100.0));
    }
  } else if (Is(t, kSlotLabelOrigin)) {
    if (Zoomed() || d != PlotDialect::HPGL) return Ignored(t) ? Step::Next : Step::Unknown;
    std::array<float, 1> n{};
    s_.LabelOrigin = Read_parameters(r, n) == 0 ? 1 : static_cast<std::uint8_t>(Trunc_to_int32(n[0]));
  } else if (Is(t, kSlotHome)) {
    s_.TrPenDown = false;
    Translate_to({0, 0});
  } else if (Is(t, kSlotInputP1P2)) {
    Input_p1_p2();
  } else if (Is(t, kSlotTickLength)) {
    Tick_length();
  } else if (Is(t, kSlotXTick) || Is(t, kSlotYTick)) {
    Tick(Is(t, kSlotXTick));
  } else if (first == 0 || first == 0xFF || first == ';' || first == 26 || first == ' ' || Is(t, kSlotEndOfPlot)) {
    return Step::End;
  } else {
    return Ignored(t) ? Step::Next : Step::Unknown;
  }
  return Step::Next;
}

void Translator::Translate_to(PlotPoint user) {
  s_.CurX = user.x;
  s_.CurY = user.y;
  const PlotPoint to{Scale_to_plotter(s_, 0, user.x), Scale_to_plotter(s_, 1, user.y)};
  Write_segment(TrPoint, to, s_.TrPenDown);
  TrPoint = to;
}

void Translator::Write_segment(PlotPoint from, PlotPoint to, bool pen_down) {
  if (!pen_down) return;
  if (clip_ && !Clip_line(window_, from.x, from.y, to.x, to.y)) return;
  if (options_.FillRange) {
    Fit_to_range(from, window_, options_, fill_scale_);
    Fit_to_range(to, window_, options_, fill_scale_);
  }
  if (dxf_) {
    dxf_->Write_dxf_line(Layer(), s_.LineType, from, to, s_.ThickLines && set_.FatPolylines, s_.PenThickness);
  } else if (zoom_->Segment(s_, from, to) != 0) {
    Count(SegmentCount_);
  }
  Count_segment();
}

void Translator::Select_pen(std::int32_t pen) {
  // A pen chosen inside polyline-encoded data is chosen as by the
  // select-pen command: its own layer, its own width.
  s_.PenNumber = static_cast<std::uint8_t>(pen);
  Set_pen_thickness();
  if (zoom_) zoom_->Select_pen(pen);
}

template <class Keep>
void Translator::Copy_while(Keep keep) {
  PlotReader& r = *r_;
  for (;;) {
    const int c = r.Get();
    if (c == PlotReader::kEnd) break;
    if (c == r.terminator()) break;
    if (!keep(c)) {
      r.Unget();
      break;
    }
    zoom_->Put(static_cast<unsigned char>(c));
  }
  zoom_->Terminator();
}

void Translator::Select_pen_command() {
  PlotReader& r = *r_;
  if (zoom_) {
    zoom_->Mnemonic(kSlotSelectPen);
    Copy_while([&r](int c) { return c != r.separator() && c != ',' && !Is_letter(c); });
    return;
  }
  if (Probe_terminator(r)) {
    s_.PenNumber = 1;
  } else {
    s_.PenNumber = static_cast<std::uint8_t>(Trunc_to_int32(Read_number(r)));
  }
  Set_pen_thickness();
}

void Translator::Line_type_command() {
  PlotReader& r = *r_;
  const bool dmpl = s_.Dialect == PlotDialect::DMPL;
  if (zoom_) {
    zoom_->Mnemonic(kSlotLineType);
    Copy_while([&r, dmpl](int c) { return Is_number_start(c) || c == r.separator() || (!dmpl && c == ' '); });
    return;
  }
  if (dmpl) {
    s_.LineType = Probe_terminator(r) ? 0 : static_cast<std::uint8_t>(Trunc_to_int32(Read_number(r)));
    return;
  }
  // The pattern number and the pattern length, which is dropped; blanks
  // separate them as well as commas do.
  std::array<float, 2> n{};
  s_.LineType = Read_parameters(r, n) == 0 ? 0 : static_cast<std::uint8_t>(Trunc_to_int32(n[0]));
}

void Translator::Pen_width_command() {
  PlotReader& r = *r_;
  if (zoom_) {
    zoom_->Mnemonic(kSlotPenWidth);
    Copy_while([&r](int c) { return Is_number_start(c) || c == r.separator(); });
    return;
  }
  if (Probe_terminator(r)) return;
  const float width = Read_number(r);
  const int pen = Pen_index(Trunc_to_int32(Read_number(r)));
  s_.PenWidth[static_cast<std::size_t>(pen)] = width;
}

void Translator::Scale_command() {
  PlotReader& r = *r_;
  if (zoom_) zoom_->Mnemonic(kSlotScale);
  // xmin, xmax, ymin, ymax and the HP-GL type (and its isotropic extras).
  std::array<float, 7> n{};
  const int count = Read_parameters(r, n);
  bool set = false;
  if (count == 0) {
    s_.UserMin = s_.P1;
    s_.UserMax = s_.P2;
    set = true;
  } else if (count >= 4) {
    if (s_.Dialect == PlotDialect::HPGL && s_.P1 == PlotPoint{} && s_.P2 == PlotPoint{}) {
      ui_.Error(kErrScalingPointsNotSet, "");
    } else {
      s_.UserMin = {Trunc_to_int32(n[0]), Trunc_to_int32(n[2])};
      s_.UserMax = {Trunc_to_int32(n[1]), Trunc_to_int32(n[3])};
      if (s_.Dialect == PlotDialect::HPGL && count >= 5 && Trunc_to_int32(n[4]) == 2) {
        s_.UserMax.x = Trunc_to_int32(static_cast<double>(s_.UserMax.x) * s_.P2.x);
        s_.UserMax.y = Trunc_to_int32(static_cast<double>(s_.UserMax.y) * s_.P2.y);
      }
      s_.ScaleOn = true;
      set = true;
    }
  }
  // One to three numbers make no user window: nothing changes.
  if (!zoom_) return;
  if (set) {
    zoom_->Int(s_.UserMin.x);
    zoom_->Separator();
    zoom_->Int(s_.UserMax.x);
    zoom_->Separator();
    zoom_->Int(s_.UserMin.y);
    zoom_->Separator();
    zoom_->Int(s_.UserMax.y);
  }
  zoom_->Terminator();
}

void Translator::Input_p1_p2() {
  std::array<float, 8> n{};
  const int count = Read_parameters(*r_, n);
  Apply_IP(s_, set_.Emulation, std::span<const float>(n.data(), static_cast<std::size_t>(count < 4 ? count : 4)));
  if (!zoom_) return;
  // The plotter must map user units as the translator did.
  zoom_->Mnemonic(kSlotInputP1P2);
  zoom_->Int(s_.P1.x);
  zoom_->Separator();
  zoom_->Int(s_.P1.y);
  zoom_->Separator();
  zoom_->Int(s_.P2.x);
  zoom_->Separator();
  zoom_->Int(s_.P2.y);
  zoom_->Terminator();
}

void Translator::Direction_command() {
  std::array<float, 2> n{};
  if (Read_parameters(*r_, n) == 0) {
    s_.LabelAngle = 0.0f;
    return;
  }
  const double run = n[0], rise = n[1];
  if (run == 0.0) s_.LabelAngle = rise > 0.0 ? 90.0f : 270.0f;
  else s_.LabelAngle = static_cast<float>(std::atan(rise / run) * 360.0 / kTwoPiDirection);
}

void Translator::Tick_length() {
  PlotReader& r = *r_;
  const int c = r.Get();
  if (!Is_number_start(c)) {
    s_.TickPlus = s_.TickMinus = 50;
    return;
  }
  r.Unget();
  s_.TickPlus = Saturate16(Trunc_to_int32(static_cast<double>(Read_number(r)) * 100.0));
  s_.TickMinus = 0;
  const int k = r.Get();
  if (Is_number_start(k)) {
    r.Unget();
    s_.TickMinus = Saturate16(Trunc_to_int32(static_cast<double>(Read_number(r)) * 100.0));
  }
}

void Translator::Tick(bool x_tick) {
  const std::int32_t cx = s_.CurX, cy = s_.CurY;
  const bool pen = s_.TrPenDown;
  const PlotPoint base = TrPoint;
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
  s_.TrPenDown = false;
  Translate_to(from);
  s_.TrPenDown = true;
  Translate_to(to);
  // The pen returns to where it stood, in the state it was in: an axis drawn
  // with ticks along it goes on from the tick's foot.
  s_.TrPenDown = pen;
  s_.CurX = cx;
  s_.CurY = cy;
  TrPoint = base;
}

void Translator::Write_dxf_circle() {
  PlotReader& r = *r_;
  PlotPoint centre;
  std::int32_t radius;
  if (s_.Dialect == PlotDialect::HPGL) {
    centre = TrPoint;
    radius = Trunc_to_int32(Read_number(r));
    // A radius is a length: the x axis's factor, without its offset.
    if (s_.ScaleOn) {
      const __int128 span = static_cast<__int128>(s_.UserMax.x) - s_.UserMin.x;
      const __int128 range = static_cast<__int128>(s_.P2.x) - s_.P1.x;
      radius = span == 0 ? 0 : Trunc_to_int32(static_cast<double>(radius * range / span));
    }
    if (!Probe_terminator(r)) Read_number(r);  // chord tolerance
  } else {
    const float x = Read_number(r), y = Read_number(r);
    if (s_.Absolute) {
      centre = {Trunc_to_int32(x), Trunc_to_int32(y)};
    } else {
      s_.CurX = Saturating_add(s_.CurX, x);
      s_.CurY = Saturating_add(s_.CurY, y);
      centre = {s_.CurX, s_.CurY};
    }
    radius = Trunc_to_int32(Read_number(r));
  }
  dxf_->Circle(Layer(), centre, radius);
  Count_segment();
}

void Translator::Write_arc() {
  PlotReader& r = *r_;
  const float x = Read_number(r), y = Read_number(r);
  const PlotPoint user = s_.Absolute ? PlotPoint{Trunc_to_int32(x), Trunc_to_int32(y)}
                                     : PlotPoint{Saturating_add(s_.CurX, x), Saturating_add(s_.CurY, y)};
  const PlotPoint centre{Scale_to_plotter(s_, 0, user.x), Scale_to_plotter(s_, 1, user.y)};
  const std::int32_t sweep = Trunc_to_int32(Read_number(r));
  if (s_.Dialect == PlotDialect::HPGL && !Probe_terminator(r)) Read_number(r);  // chord tolerance
  const double dx = static_cast<double>(TrPoint.x) - centre.x, dy = static_cast<double>(TrPoint.y) - centre.y;
  const std::int32_t radius = Trunc_to_int32(std::sqrt(dy * dy + dx * dx));
  const double ux = static_cast<double>(s_.CurX) - user.x, uy = static_cast<double>(s_.CurY) - user.y;
  const std::int32_t a0 = Trunc_to_int32(std::atan2(uy, ux) / kTwoPi * 360.0);
  const double end_angle = static_cast<double>(a0) + sweep;
  if (radius != 0) {
    if (dxf_) {
      const double start = sweep >= 0 ? a0 : end_angle, end = sweep >= 0 ? end_angle : a0;
      dxf_->Arc(Layer(), centre, radius, start, end);
    } else {
      // The plotter draws the arc from where its pen stands.
      if (zoom_->Move_to(s_, TrPoint) != 0) Count(SegmentCount_);
      zoom_->Pen_down(s_);
      zoom_->Arc(user, sweep);
    }
  }
  // The pen ends at the end of the sweep: relative moves go on from there
  // in user units, and lines from its plotter point.
  const double e = end_angle * kTwoPi / 360.0;
  const double user_radius = std::sqrt(ux * ux + uy * uy);
  s_.CurX = Trunc_to_int32(user.x + user_radius * std::cos(e));
  s_.CurY = Trunc_to_int32(user.y + user_radius * std::sin(e));
  TrPoint = {Scale_to_plotter(s_, 0, s_.CurX), Scale_to_plotter(s_, 1, s_.CurY)};
  if (zoom_ && radius != 0) s_.LastOut = TrPoint;
  Count_segment();
}

void Translator::Write_dxf_text() {
  PlotReader& r = *r_;
  const PlotPoint at = TrPoint;
  dxf_->Begin_text(Layer(), at, s_.CharHeight);
  if (s_.Dialect != PlotDialect::HPGL) {
    // An option list: (S height, X run, Y rise, ...).
    if (r.Get() == '(') {
      bool have_run = false, have_rise = false;
      double run = 0.0, rise = 0.0;
      for (int c = r.Get(); c != PlotReader::kEnd && c != ')'; c = r.Get()) {
        if (c == ',') continue;
        const int option = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        if (option == 'S') {
          s_.CharHeight = static_cast<float>(static_cast<double>(Read_number(r)) * 7.0);
        } else if (option == 'X') {
          run = Read_number(r);
          have_run = true;
        } else if (option == 'Y') {
          rise = Read_number(r);
          have_rise = true;
        }
        // The rest of the item.
        int k = r.Get();
        while (k != PlotReader::kEnd && k != ',' && k != ')') k = r.Get();
        if (k == ')' || k == PlotReader::kEnd) break;
      }
      if (have_run && have_rise) {
        if (run == 0.0) s_.LabelAngle = rise > 0.0 ? 90.0f : 270.0f;
        else s_.LabelAngle = static_cast<float>(std::atan(rise / run) * 360.0 / kTwoPiDirection);
      }
    } else {
      r.Unget();
    }
  }
  std::int64_t n = 0;
  DxfWriter& dxf = *dxf_;
  Read_label_text(r, s_.LabelTerm, [&dxf, &n](unsigned char c) {
    if (c != '\r' && c != '\n' && c != 0) {
      dxf.Text_char(c);
      ++n;
    }
    return true;
  });
  const int j = Label_justification(s_.LabelOrigin);
  double ax = at.x, ay = at.y;
  if (j == 1 || j == 4) ax -= 0.4 * static_cast<double>(n);
  if (j == 2) ax -= 0.8 * static_cast<double>(n);
  if (j == 4) ay += 0.5 * s_.CharHeight;
  dxf.End_text(s_.LabelAngle, j, {Trunc_to_int32(ax), Trunc_to_int32(ay)});
  Count_segment();
}

void Translator::Clipped_circle(const Token& t) {
  if (Logging()) {
    Log("\nFollowing circle at ");
    Log_int(TrPoint.x);
    Log(",");
    Log_int(TrPoint.y);
    Log(":");
  }
  // An HP-GL circle is drawn around the plotter's pen.
  if (zoom_ && s_.Dialect == PlotDialect::HPGL && zoom_->Move_to(s_, TrPoint) != 0) Count(SegmentCount_);
  Ignored(t);
  if (zoom_) s_.OutPenDown = false;  // the plotter lifts it
}

void Translator::Clipped_label(const Token& t) {
  if (Logging()) {
    Log("\n");
    Log(t.view());
    Log(" at ");
    Log_int(TrPoint.x);
    Log(",");
    Log_int(TrPoint.y);
    Log(": ");
  }
  if (zoom_) {
    if (zoom_->Move_to(s_, TrPoint) != 0) Count(SegmentCount_);
    zoom_->Mnemonic(kSlotLabel);
  }
  Read_label_text(*r_, s_.LabelTerm, [this](unsigned char c) {
    Ignored_text(c);
    return true;
  });
  if (zoom_) {
    zoom_->Put(s_.LabelTerm);
    s_.LastOut = kNowhere;  // the pen stands at the label's end
  }
}

void Translator::Device_control(const Token& t) {
  const DeviceControl dc = Read_device_control(*r_);
  if (!zoom_) return;
  zoom_->Put(t.view());
  if (dc.command == PlotReader::kEnd) return;
  zoom_->Put(static_cast<unsigned char>(dc.command));
  if (dc.kind == DeviceControl::Kind::Delimited) zoom_->Put(dc.view());
  zoom_->Put(static_cast<unsigned char>(':'));
}

void Translator::Label_terminator() {
  PlotReader& r = *r_;
  if (s_.Dialect == PlotDialect::HPGL) {
    const int c = r.Get();
    if (c != PlotReader::kEnd) s_.LabelTerm = static_cast<unsigned char>(c);
  } else {
    s_.LabelTerm = static_cast<unsigned char>(Trunc_to_int32(Read_number(r)));
  }
  if (!zoom_) return;
  zoom_->Mnemonic(kSlotLabelTerminator);
  if (s_.Dialect == PlotDialect::HPGL) zoom_->Put(s_.LabelTerm);
  else zoom_->Int(s_.LabelTerm);
  zoom_->Terminator();
}

void Translator::End_of_plot() {
  // DM/PL has an end-of-plot command; the others end with the file.
  if (!zoom_ || Slot_text(s_.Dialect, kSlotEndOfPlot).empty()) return;
  zoom_->Mnemonic(kSlotPenUp);
  zoom_->Terminator();
  zoom_->Mnemonic(kSlotEndOfPlot);
  zoom_->Terminator();
}

void Translator::Ignored_command(const Token& token, int slot) {
  if (log_) {
    const std::string_view mnemonic = Slot_text(s_.Dialect, slot);
    Log("\n");
    Log(mnemonic);
    Log(": ");
    if (slot == kSlotOutputFamily && token.length == 2) log_->Put(token.text[1]);
    Log(mnemonic);
  }
  if (zoom_) zoom_->Put(token.view());
}

bool Translator::Ignored(const Token& t) {
  PlotReader& r = *r_;
  const int slot = Find_slot(s_.Dialect, t.view());
  if (zoom_ && slot >= 0 && Parameter_kind(s_.Dialect, slot) == ParameterKind::Label &&
      t.first() != static_cast<unsigned char>(Slot_text(s_.Dialect, kSlotOutputFamily)[0])) {
    // Label text is copied with its terminator, which the skip leaves out.
    Ignored_command(t, slot);
    Read_label_text(r, s_.LabelTerm, [this](unsigned char c) {
      Ignored_text(c);
      return true;
    });
    zoom_->Put(s_.LabelTerm);
    Copy_while([this](int c) {
      if (Is_letter(c)) return false;
      if (log_) log_->Put(static_cast<char>(c));
      return true;
    });
    return true;
  }
  const SkipResult skipped = Skip_command(r, s_, t, this);
  if (skipped.kind == CommandKind::Unknown) return false;
  if (zoom_) zoom_->Terminator();
  return true;
}

}  // namespace

void Parse_range_entry(std::string_view entry, PlotPoint& point) {
  if (entry.empty()) return;
  const std::string text(entry);
  auto number = [](const char* p, char** end, std::int32_t& out) {
    errno = 0;
    const long long v = std::strtoll(p, end, 10);
    if (*end == p) return false;
    out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
    return true;
  };
  char* end = nullptr;
  if (!number(text.c_str(), &end, point.x)) return;
  if (*end != ',') return;
  char* end2 = nullptr;
  number(end + 1, &end2, point.y);
}

ClipRect Compute_view_window(const PlotterEmulation& e, double a, const DisplayView& v) {
  const double m = a < 1.0 ? a : 1.0;
  const double lx = e.low.x, ly = e.low.y, hx = e.high.x, hy = e.high.y;
  const double mx = v.maxx, my = v.maxy, z = v.zoom, px = v.panX, py = v.panY;
  ClipRect c;
  if (!e.rotated()) {
    c.X1 = Trunc_to_int32((hx - lx) * a * px / (m * mx * z) + lx);
    c.X2 = Trunc_to_int32((hx - lx) * a * (mx + px) / (m * mx * z) + lx);
    c.Y1 = Trunc_to_int32(hy - (my + py) * (hy - ly) / (m * my * z));
    c.Y2 = Trunc_to_int32(hy - py * (hy - ly) / (m * my * z));
  } else {
    c.X1 = Trunc_to_int32(hx - (my + py) * (hx - lx) / (m * my * z));
    c.X2 = Trunc_to_int32(hx - py * (hx - lx) / (m * my * z));
    c.Y1 = Trunc_to_int32((hy - ly) * a * (mx * z - mx - px) / (m * mx * z) + ly);
    c.Y2 = Trunc_to_int32((hy - ly) * a * (mx * z - px) / (m * mx * z) + ly);
  }
  return c;
}

double Fill_scale(const ClipRect& w, const OutputOptions& o) {
  const double width = static_cast<double>(w.X2) - w.X1, height = static_cast<double>(w.Y2) - w.Y1;
  if (!(width > 0.0) || !(height > 0.0)) return 1.0;
  const double range_w = static_cast<double>(o.OutHigh.x) - o.OutLow.x;
  const double range_h = static_cast<double>(o.OutHigh.y) - o.OutLow.y;
  const double a = (o.OutRotate ? range_h : range_w) / width;
  const double b = (o.OutRotate ? range_w : range_h) / height;
  return b >= a ? a : b;
}

void Fit_to_range(PlotPoint& p, const ClipRect& w, const OutputOptions& o, double f) {
  const double x = p.x, y = p.y;
  if (!o.OutRotate) {
    p.x = Trunc_to_int32((x - w.X1) * f + o.OutLow.x);
    p.y = Trunc_to_int32((y - w.Y1) * f + o.OutLow.y);
  } else {
    p.x = Trunc_to_int32(o.OutHigh.x - (w.Y2 - y) * f);
    p.y = Trunc_to_int32((w.X2 - x) * f + o.OutLow.y);
  }
}

TranslateResult Translate_plot(const TranslateJob& job, const TranslatorSettings& settings, TranslatorUi& ui) {
  Translator t(job, settings, ui);
  return t.Run();
}

std::string ScriptedTranslatorUi::Progress_text() const {
  std::string text = title + "\n";
  text += "Commands scanned: " + std::to_string(commands) + "\n";
  text += "Vectors written:  " + std::to_string(vectors) + "\n";
  if (abort_hint) text += ">>> Hit Esc to abort <<<\n";
  return text;
}

void ScriptedTranslatorUi::Output_options(OutputOptions& options) {
  dialogue_shown = true;
  if (!answer_fill) return;
  options.FillRange = true;
  if (!answer_modify) return;
  options.OutRotate = answer_rotate;
  Parse_range_entry(low_entry, options.OutLow);
  Parse_range_entry(high_entry, options.OutHigh);
}

void ScriptedTranslatorUi::Begin_progress(std::string_view t, int help) {
  title = t;
  help_category = help;
  progress_open = true;
}

bool ScriptedTranslatorUi::Ok_to_overwrite(const std::string& path) {
  questions.push_back(path);
  if (overwrite_answers.empty()) return overwrite_default;
  const bool answer = overwrite_answers.front();
  overwrite_answers.pop_front();
  return answer;
}

void ScriptedTranslatorUi::Error(int code, const std::string& text) {
  const ErrorEntry& entry = Error_entry(code);
  errors.push_back({code, std::string(entry.prefix ? entry.prefix : "") + text});
}

}  // namespace plot
