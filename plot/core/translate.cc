/*
 * Turns one plot into a DXF drawing or a zoomed plot in a single pass. Run chooses the file names,
 * asks the overwrite questions, opens temporary files and starts the interpreter, which calls back
 * into the same object for each command, pen move, arc and label. The callbacks share the plot
 * state s_, the view window and the writer in use, dxf_ or zoom_, and a segment is clipped before
 * it is fitted to the output range. Streams have to be closed before their temporary files are
 * renamed, and the output is put in place before the log. The free functions at the end hold the
 * view and range arithmetic.
 */
#include "plot/core/translate.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "common/core/filenames.h"
#include "common/core/outbuf.h"
#include "platform/dos/dosfs.h"
#include "plot/core/cmdtable.h"
#include "plot/core/dxfwrite.h"
#include "plot/core/errortable.h"
#include "plot/core/ignored.h"
#include "plot/core/interp.h"
#include "plot/core/plotread.h"
#include "plot/core/zoomplot.h"

namespace plot {
namespace {

constexpr std::string_view kTempName = "QUILRN.T$$";
// The log needs a temporary name of its own because both temporary files can be open in the same
// directory at once.
constexpr std::string_view kLogTempName = "QUILRN.L$$";
// LastOut after anything that moves the plotter's pen to a place the
// translator does not follow (a label): no segment starts there.
constexpr PlotPoint kNowhere{-2000000, -2000000};

// An empty directory gives the bare name, and one ending in a slash, backslash or colon gets no
// separator, so "C:" stays relative to the drive's current directory.
std::string Join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  const char last = directory.back();
  if (last == '/' || last == '\\' || last == ':') return directory + std::string(name);
  // A backslash is added only when the directory uses backslashes and no slash: "C:\PLOTS" gets
  // '\', while "PLOTS" and "a/b" get '/'.
  const bool backslashes = directory.find('\\') != std::string::npos && directory.find('/') == std::string::npos;
  return directory + (backslashes ? '\\' : '/') + std::string(name);
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// number.
std::int16_t Saturate16(std::int32_t v) {
  return static_cast<std::int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

// Stays at the largest value once there, since signed overflow is undefined.
void Count(std::int32_t& n) {
  if (n != std::numeric_limits<std::int32_t>::max()) ++n;
}

// Serves one run: the counters and first_pen_up_ are not reset by Run. The job, settings and user
// interface are held by reference and must outlive the object.
class Translator final : public PlotOutput {
 public:
  Translator(const TranslateJob& job, const TranslatorSettings& settings, TranslatorUi& ui)
      : job_(job), set_(settings), ui_(ui), dxf_out_(job.OutputIsDxf), clip_(job.ClipToView) {}

  TranslateResult Run();

 private:
  using End = TranslateResult::End;

  // Each way out of Run passes through here. The log's stream is closed before log_file_ is
  // dropped, and a log that Place_log has not committed by then does not replace the old one.
  TranslateResult Finish(End end) {
    out_.reset();  // an unfinished output is dropped with its temporary file
    log_.reset();
    log_file_.reset();
    ui_.End_progress();
    result_.end = end;
    result_.SegmentCount = SegmentCount_;
    result_.commands = commands_;
    return result_;
  }
  // Ends the log with `last_line` and closes it; false when it could not
  // be written. Place_log() then puts it in place (the old log, if any,
  // stays as it was when either fails). The log of an aborted or failed run
  // is kept too, as its record.
  bool End_log(std::string_view last_line) {
    // Without logging there is nothing to write, which counts as success, so callers need not ask
    // first.
    if (!log_) return true;
    Log(last_line);
    const bool written = log_->Close();
    log_.reset();
    return written;
  }
  // Call it after End_log, which closes the stream; the file is renamed here.
  bool Place_log() {
    if (!log_file_) return true;
    const bool placed = log_file_->Commit();
    log_file_.reset();
    return placed;
  }

  bool Logging() const { return log_.has_value(); }
  // Depends on the kind of output, not on clipping: a DXF made from the view is clipped but not
  // zoomed in this sense.
  bool Zoomed() const { return !dxf_out_; }
  // The pen's plotter point.
  PlotPoint TrPoint() const { return interp_->pen_point(); }
  void Log(std::string_view text) {
    if (log_) log_->Put(text);
  }
  void Log_int(std::int32_t v) {
    if (log_) log_->PutInt(v);
  }
  std::int32_t Layer() const { return set_.PenColor[static_cast<std::size_t>(Pen_index(s_.PenNumber))]; }
  void Count_segment() {
    Count(SegmentCount_);
    ui_.Vectors_written(SegmentCount_);
  }
  // Thickness of the selected pen's lines in plotter units.
  void Set_pen_thickness() {
    // A width of 0.5 at 400 units per cm gives 200. The result depends on the selected pen, so it
    // has to be worked out again whenever the pen changes.
    const double units = static_cast<double>(s_.PenWidth[static_cast<std::size_t>(Pen_index(s_.PenNumber))]) *
                         s_.UnitsPerCm;
    s_.PenThickness = Saturate16(Trunc_to_int32(units));
  }

  void Clipped_circle(const Token& t);
  void Clipped_label(const Token& t);
  bool Ignored(const Token& t);
  // Copies characters to the zoomed plot while `keep` says so; the one that
  // stops the copy is consumed when it is the terminator, else pushed back.
  template <class Keep>
  void Copy_while(Keep keep);

  // PlotOutput
  bool Stop_requested() override { return ui_.Abort_requested(); }
  void Command_read() override {
    Count(commands_);
    ui_.Commands_scanned(commands_);
  }
  Take Take_command(const Token& t, int slot, PlotReader& r) override;
  bool Move(PlotPoint from, PlotPoint to, bool pen_down) override;
  void Pen_up_command() override;
  void Pen_selected(std::int32_t pen, bool in_pe) override;
  bool Circle(PlotPoint centre, std::int32_t radius) override;
  bool Arc(const ArcSpec& arc) override;
  void Begin_label(const LabelSpec& label) override;
  bool Label_char(unsigned char c) override;
  bool End_label(bool terminated) override;
  void Label_terminator_set() override;
  void Device_control(const Token& t, const DeviceControl& dc) override;
  bool Scaling_points_not_set() override {
    ui_.Error(kErrScalingPointsNotSet, "");
    return true;
  }
  void Scale_set(bool set) override;
  void Input_points_set() override;
  // Works on the translator's own r_ and s_, so the reader and state passed in are not used.
  bool Skip(const Token& t, PlotReader&, const PlotState&) override { return Ignored(t); }
  // IgnoredListener
  void Ignored_command(const Token& token, int slot) override;
  // Receives skipped text one character at a time. It goes to the log and to the zoomed plot,
  // whichever exist; a DXF run without a log drops it.
  void Ignored_text(unsigned char c) override {
    if (log_) log_->Put(static_cast<char>(c));
    if (zoom_) zoom_->Put(c);
  }
  void End_of_plot();

  const TranslateJob& job_;
  const TranslatorSettings& set_;
  TranslatorUi& ui_;
  const bool dxf_out_;
  const bool clip_;
  PlotState s_;
  std::optional<PlotReader> r_;
  // Set only while the interpreter runs. TrPoint dereferences it without a test, so it may be
  // called only from the callbacks.
  const PlotInterpreter* interp_ = nullptr;
  std::optional<OutBuf> out_, log_;
  // The log is built beside its target as the output is, so an interrupt
  // leaves an old log as it was.
  std::optional<dos::ReplaceFile> log_file_;
  std::optional<DxfWriter> dxf_;
  // From just before the interpreter starts, exactly one of dxf_ and zoom_ is set. The callbacks
  // test either one to learn the kind of output. Both write through out_, which must be filled
  // first.
  std::optional<ZoomPlotWriter> zoom_;
  // Filled only when clip_ is set; nothing may read it otherwise.
  ClipRect window_;
  OutputOptions options_;
  double fill_scale_ = 1.0;
  bool first_pen_up_ = true;
  PlotPoint label_at_;
  std::int64_t label_chars_ = 0;
  std::int32_t commands_ = 0;
  std::int32_t SegmentCount_ = 0;
  TranslateResult result_;
};

// Returns early through Finish on a refusal or failure. The temporary output is a local here, so
// it is still there when Finish closes the stream on it and goes away on return unless it was
// committed.
TranslateResult Translator::Run() {
  const PlotterEmulation& e = set_.Emulation;
  if (clip_) window_ = Compute_view_window(e, set_.AspectCorrection, job_.view);
  Begin_plot_run(s_, e);
  s_.PlotMode = dxf_out_ ? kPlotModeDxf : kPlotModeZoomedPlot;
  Set_pen_thickness();
  // The emulation's range is the starting value for the dialogue, and without clipping it goes
  // unchanged into the DXF header.
  options_.OutRotate = e.rotated();
  options_.OutLow = e.low;
  options_.OutHigh = e.high;
  if (clip_) {
    ui_.Output_options(options_);
    // Depends on the range and rotation the user has just chosen, so it must follow the dialogue.
    fill_scale_ = Fill_scale(window_, options_);
  } else {
    // Without a view there is no window to stretch, so Move must leave the points as they are.
    options_.FillRange = false;
  }

  std::string_view title = " Generating Clipped Plot File... ";
  if (dxf_out_) title = set_.BinaryDxf ? " Generating Binary DXF File... " : " Generating ASCII DXF File... ";
  ui_.Begin_progress(title, dxf_out_ ? 6 : 7);
  ui_.Commands_scanned(0);
  ui_.Vectors_written(0);

  const std::string& dir = job_.directory;
  // A DXF takes the plot's bare name, while a zoomed plot has a fixed one: with the extension
  // ".PLT" it is QUILRN.PLT whatever plot it came from.
  result_.output_path = Join(dir, dxf_out_ ? RawName(job_.plot_path) + ".DXF" : "QUILRN" + set_.PlotExtension);
  const std::string& output = result_.output_path;
  // Asked before the temporary file is made, so a refusal here leaves the disk untouched.
  if (dos::Exists(output) && !ui_.Ok_to_overwrite(output)) return Finish(End::Declined);

  dos::ReplaceFile temp(output, kTempName);
  // The buffer owns a stream of its own on the temporary file, which the
  // ReplaceFile keeps open until it renames it.
  std::FILE* stream = temp.NewStream();
  if (!stream) {
    ui_.Error(kErrTempFile, Join(dir, kTempName));
    return Finish(End::Failed);
  }
  out_.emplace(stream);

  if (set_.LogIgnored) {
    result_.log_path = Join(dir, RawName(job_.plot_path) + ".LOG");
    if (dos::Exists(result_.log_path) && !ui_.Ok_to_overwrite(result_.log_path)) return Finish(End::Declined);
    std::FILE* log = nullptr;
    // A directory with the log's name leaves the stream null and so ends in the same error as a
    // failed open.
    if (!dos::IsDirectory(result_.log_path)) {
      log_file_.emplace(result_.log_path, kLogTempName);
      log = log_file_->NewStream();
    }
    if (!log) {
      ui_.Error(kErrLogFile, result_.log_path);
      return Finish(End::Failed);
    }
    log_.emplace(log);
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
  PlotInterpreter interp(*r_, s_, e, *this);
  // The callbacks made during Run read the pen position through this pointer, so it is set first
  // and cleared before the interpreter goes out of scope.
  interp_ = &interp;
  const InterpResult run = interp.Run();
  interp_ = nullptr;
  if (run.stop == InterpResult::Stop::Aborted) {
    if (!(End_log("\nAborted.\n") && Place_log())) ui_.Error(kErrLogFile, result_.log_path);
    return Finish(End::Aborted);
  }
  if (run.stop == InterpResult::Stop::Unknown) {
    ui_.Error(kErrUnrecognizedCommand, std::string(run.token.view()));
    if (End_log("\nError termination.\n")) Place_log();
    return Finish(End::Failed);
  }

  // The closing commands or the DXF trailer must be written before out_ is closed below.
  End_of_plot();
  if (dxf_) dxf_->Write_dxf_trailer();
  // The log goes in place after the output, so that a log saying
  // "Completed." never stands beside an output that failed.
  if (!End_log("\nCompleted.\n")) {
    ui_.Error(kErrLogFile, result_.log_path);
    return Finish(End::Failed);
  }
  // A read error can look like the end of the plot, so it is checked before the commit; otherwise
  // a cut-off drawing could replace a good file.
  const bool written = out_->Close() && !r_->read_error();
  out_.reset();
  if (!written || !temp.Commit()) {
    temp.Abandon();
    ui_.Error(dxf_out_ ? kErrDxfFile : kErrCreatingZoomedPlot, Short_Name(output, 25));
    return Finish(End::Failed);
  }
  if (!Place_log()) {
    ui_.Error(kErrLogFile, result_.log_path);
    return Finish(End::Failed);
  }
  // Ends the progress window before the plot is handed on for sending.
  TranslateResult done = Finish(End::Completed);
  if (!dxf_out_) ui_.Send_zoomed_plot(output);
  return done;
}

// Decides which commands bypass the interpreter's own handling. No leaves the command to the
// interpreter, Done means it was consumed here, and Unknown reports a command that could not be
// skipped. Circles and labels are left to the interpreter only for an unclipped DXF; a clipped DXF
// skips them and at most logs them.
PlotOutput::Take Translator::Take_command(const Token& t, int slot, PlotReader& r) {
  const bool dmpl = s_.Dialect == PlotDialect::DMPL;
  switch (slot) {
    case kSlotSelectPen:
      if (!zoom_) return Take::No;
      zoom_->Mnemonic(kSlotSelectPen);
      // In "SP2PA" the 2 is copied, and the P ends the copy and is pushed back to start the next
      // command.
      Copy_while([&r](int c) { return c != r.separator() && c != ',' && !Is_letter(c); });
      return Take::Done;
    case kSlotLineType:
      if (!zoom_) return Take::No;
      zoom_->Mnemonic(kSlotLineType);
      // A space is part of the parameters except in DM/PL, where it ends the copy.
      Copy_while([&r, dmpl](int c) { return Is_number_start(c) || c == r.separator() || (!dmpl && c == ' '); });
      return Take::Done;
    case kSlotPenWidth:
      if (!zoom_) return Take::No;
      zoom_->Mnemonic(kSlotPenWidth);
      Copy_while([&r](int c) { return Is_number_start(c) || c == r.separator(); });
      return Take::Done;
    case kSlotCircle:
      if (!Zoomed() && !clip_) return Take::No;
      Clipped_circle(t);
      return Take::Done;
    case kSlotLabel:
      if (!Zoomed() && !clip_) return Take::No;
      Clipped_label(t);
      return Take::Done;
    default:
      // Direction, character sizes and label origin: a zoomed plot keeps
      // them as the plot wrote them.
      if (!Zoomed()) return Take::No;
      return Ignored(t) ? Take::Done : Take::Unknown;
  }
}

// Writes one drawn segment. Pen-up moves produce no output. The points are copies, so clipping and
// fitting do not disturb the interpreter's pen position.
bool Translator::Move(PlotPoint from, PlotPoint to, bool pen_down) {
  if (!pen_down) return true;
  // The window is in the plot's own plotter units, so clipping has to come before Fit_to_range
  // changes them. A segment wholly outside is dropped and not counted.
  if (clip_ && !Clip_line(window_, from.x, from.y, to.x, to.y)) return true;
  if (options_.FillRange) {
    Fit_to_range(from, window_, options_, fill_scale_);
    Fit_to_range(to, window_, options_, fill_scale_);
  }
  if (dxf_) {
    dxf_->Write_dxf_line(Layer(), s_.LineType, from, to, s_.ThickLines && set_.FatPolylines, s_.PenThickness);
  } else if (zoom_->Segment(s_, from, to) != 0) {
    // A nonzero result from the writer adds one to the count besides the segment itself, so one
    // call can count two.
    Count(SegmentCount_);
  }
  Count_segment();
  return true;
}

// Only the first pen-up command is passed on; later ones are dropped.
void Translator::Pen_up_command() {
  if (!first_pen_up_) return;
  first_pen_up_ = false;
  if (zoom_) {
    zoom_->Pen_up();
    s_.OutPenDown = false;
  }
}

void Translator::Pen_selected(std::int32_t pen, bool in_pe) {
  // A pen chosen inside polyline-encoded data is chosen as by the
  // select-pen command: its own layer, its own width.
  Set_pen_thickness();
  // Outside polyline-encoded data the select-pen command was already copied by Take_command, so
  // writing it here too would repeat it.
  if (in_pe && zoom_) zoom_->Select_pen(pen);
}

// Needs zoom_. The terminator is written however the copy ends, even at the end of the input, so
// the command is closed even where the plot relied on the next letter to close it.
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

void Translator::Scale_set(bool set) {
  if (!zoom_) return;
  zoom_->Mnemonic(kSlotScale);
  // The order is both x limits, then both y limits: (0,0) to (100,50) is written as 0, 100, 0, 50.
  // When scaling is turned off the command goes out without parameters.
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

void Translator::Input_points_set() {
  if (!zoom_) return;
  // The plotter must map user units as the translator did.
  zoom_->Mnemonic(kSlotInputP1P2);
  // Goes point by point, x then y, unlike the scale command, which goes axis by axis.
  zoom_->Int(s_.P1.x);
  zoom_->Separator();
  zoom_->Int(s_.P1.y);
  zoom_->Separator();
  zoom_->Int(s_.P2.x);
  zoom_->Separator();
  zoom_->Int(s_.P2.y);
  zoom_->Terminator();
}

// Reached only for an unclipped DXF, because Take_command handles circles itself in the other
// cases; hence dxf_ is used without a test.
bool Translator::Circle(PlotPoint centre, std::int32_t radius) {
  dxf_->Circle(Layer(), centre, radius);
  Count_segment();
  return true;
}

bool Translator::Arc(const ArcSpec& arc) {
  // An arc of radius zero writes nothing but is still counted below.
  if (arc.radius != 0) {
    if (dxf_) {
      const double end_angle = static_cast<double>(arc.start) + arc.sweep;
      // DXF arcs run counterclockwise from start to end, so a negative sweep swaps the two: start
      // 90 with sweep -30 is written as 60 to 90.
      const double start = arc.sweep >= 0 ? arc.start : end_angle, end = arc.sweep >= 0 ? end_angle : arc.start;
      dxf_->Arc(Layer(), arc.centre, arc.radius, start, end);
    } else {
      // The plotter draws the arc from where its pen stands.
      if (zoom_->Move_to(s_, arc.from) != 0) Count(SegmentCount_);
      zoom_->Pen_down(s_);
      zoom_->Arc(arc.user_centre, arc.sweep);
      // The arc leaves the pen at its end, and recording that lets a segment continue from there.
      s_.LastOut = arc.to;
    }
  }
  Count_segment();
  return true;
}

void Translator::Begin_label(const LabelSpec& label) {
  label_at_ = label.at;
  label_chars_ = 0;
  dxf_->Begin_text(Layer(), label.at, s_.CharHeight);
}

bool Translator::Label_char(unsigned char c) {
  // Carriage returns, line feeds and nulls are neither written nor counted, so they do not affect
  // the position End_label works out.
  if (c != '\r' && c != '\n' && c != 0) {
    dxf_->Text_char(c);
    ++label_chars_;
  }
  return true;
}

// The text position can depend on the number of characters, which is known only now, so it is
// passed at the end and not in Begin_label.
bool Translator::End_label(bool) {
  const int j = Label_justification(s_.LabelOrigin);
  double ax = label_at_.x, ay = label_at_.y;
  const auto n = static_cast<double>(label_chars_);
  if (j == 1 || j == 4) ax -= 0.4 * n;
  if (j == 2) ax -= 0.8 * n;
  if (j == 4) ay += 0.5 * s_.CharHeight;
  dxf_->End_text(s_.LabelAngle, j, {Trunc_to_int32(ax), Trunc_to_int32(ay)});
  Count_segment();
  return true;
}

void Translator::Clipped_circle(const Token& t) {
  const PlotPoint at = TrPoint();
  if (Logging()) {
    Log("\nFollowing circle at ");
    Log_int(at.x);
    Log(",");
    Log_int(at.y);
    Log(":");
  }
  // An HP-GL circle is drawn around the plotter's pen.
  if (zoom_ && s_.Dialect == PlotDialect::HPGL && zoom_->Move_to(s_, at) != 0) Count(SegmentCount_);
  Ignored(t);
  if (zoom_) s_.OutPenDown = false;  // the plotter lifts it
}

// Take_command uses this for zoomed and clipped output. The text goes through Ignored_text to the
// log and the zoomed plot; a clipped DXF gets no text entity.
void Translator::Clipped_label(const Token& t) {
  const PlotPoint at = TrPoint();
  if (Logging()) {
    Log("\n");
    Log(t.view());
    Log(" at ");
    Log_int(at.x);
    Log(",");
    Log_int(at.y);
    Log(": ");
  }
  if (zoom_) {
    if (zoom_->Move_to(s_, at) != 0) Count(SegmentCount_);
    zoom_->Mnemonic(kSlotLabel);
  }
  Read_label_text(*r_, s_.LabelTerm, [this](unsigned char c) {
    Ignored_text(c);
    return true;
  });
  if (zoom_) {
    // Written separately because the callback above receives only the text; without it the plotter
    // would take the commands that follow as label text.
    zoom_->Put(s_.LabelTerm);
    s_.LastOut = kNowhere;  // the pen stands at the label's end
  }
}

// Copies the control sequence to the zoomed plot, with its parameters only for the delimited kind,
// and closes it with a colon.
void Translator::Device_control(const Token& t, const DeviceControl& dc) {
  if (!zoom_) return;
  zoom_->Put(t.view());
  // The plot ended right after the introducer; the end marker is not a character and must not be
  // written as one.
  if (dc.command == PlotReader::kEnd) return;
  zoom_->Put(static_cast<unsigned char>(dc.command));
  if (dc.kind == DeviceControl::Kind::Delimited) zoom_->Put(dc.view());
  zoom_->Put(static_cast<unsigned char>(':'));
}

void Translator::Label_terminator_set() {
  if (!zoom_) return;
  zoom_->Mnemonic(kSlotLabelTerminator);
  // HP-GL takes the terminator as the character itself, the other dialects as its decimal code:
  // '#' is written as 35.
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
  // The token is copied as the plot spelled it; its parameters follow through Ignored_text.
  if (zoom_) zoom_->Put(token.view());
}

// Passes over a command the translator does not draw, copying it to the zoomed plot and the log if
// they exist. Returns false only when Skip_command does not know the command.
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
    // Copies whatever stands between the label and the next command. The letter test comes before
    // the logging, so the letter pushed back for the next command is not logged here.
    Copy_while([this](int c) {
      if (Is_letter(c)) return false;
      if (log_) log_->Put(static_cast<char>(c));
      return true;
    });
    return true;
  }
  // Reports what it skips through this object's Ignored_command and Ignored_text, which do the
  // copying; only the terminator is left to add.
  const SkipResult skipped = Skip_command(r, s_, t, this);
  if (skipped.kind == CommandKind::Unknown) return false;
  if (zoom_) zoom_->Terminator();
  return true;
}

}  // namespace

// "500,700" sets both values, "500" sets x alone, and ",700" changes nothing because the reading
// stops at the missing x.
void Parse_range_entry(std::string_view entry, PlotPoint& point) {
  if (entry.empty()) return;
  const std::string text(entry);
  auto number = [](const char* p, char** end, std::int32_t& out) {
    errno = 0;
    const long long v = std::strtoll(p, end, 10);
    if (*end == p) return false;
    // Values beyond 32 bits are clamped: 3000000000 becomes 2147483647.
    out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
    return true;
  };
  char* end = nullptr;
  if (!number(text.c_str(), &end, point.x)) return;
  if (*end != ',') return;
  char* end2 = nullptr;
  number(end + 1, &end2, point.y);
}

// The zoom, the screen size and the aspect correction are divisors and must not be zero. For a
// range of (0,0) to (10000,8000), aspect 1, zoom 2 and no pan, the window is x 0 to 5000 and y
// 4000 to 8000, the upper left quarter, because screen y grows downwards.
ClipRect Compute_view_window(const PlotterEmulation& e, double a, const DisplayView& v) {
  // Dividing both axes by the smaller of a and 1 keeps both factors at 1 or more, so zoom 1
  // without pan shows the whole range. With a = 0.8, x has factor 1 and y 1.25.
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
    // Rotated, the screen's vertical runs along plotter x and its horizontal along plotter y. The
    // same example gives x 5000 to 10000 and y 4000 to 8000.
    c.X1 = Trunc_to_int32(hx - (my + py) * (hx - lx) / (m * my * z));
    c.X2 = Trunc_to_int32(hx - py * (hx - lx) / (m * my * z));
    c.Y1 = Trunc_to_int32((hy - ly) * a * (mx * z - mx - px) / (m * mx * z) + ly);
    c.Y2 = Trunc_to_int32((hy - ly) * a * (mx * z - px) / (m * mx * z) + ly);
  }
  return c;
}

double Fill_scale(const ClipRect& w, const OutputOptions& o) {
  const double width = static_cast<double>(w.X2) - w.X1, height = static_cast<double>(w.Y2) - w.Y1;
  // Keeps the divisions below from dividing by zero.
  if (!(width > 0.0) || !(height > 0.0)) return 1.0;
  const double range_w = static_cast<double>(o.OutHigh.x) - o.OutLow.x;
  const double range_h = static_cast<double>(o.OutHigh.y) - o.OutLow.y;
  const double a = (o.OutRotate ? range_h : range_w) / width;
  const double b = (o.OutRotate ? range_w : range_h) / height;
  // One factor for both axes keeps the proportions. A window of 5000 by 4000 in a range of 10000
  // by 7200 has ratios 2 and 1.8 and gets 1.8; rotated, they are 1.44 and 2.5, giving 1.44.
  return b >= a ? a : b;
}

void Fit_to_range(PlotPoint& p, const ClipRect& w, const OutputOptions& o, double f) {
  // Both coordinates are saved first because the rotated case computes each new one from the other
  // old one.
  const double x = p.x, y = p.y;
  if (!o.OutRotate) {
    p.x = Trunc_to_int32((x - w.X1) * f + o.OutLow.x);
    p.y = Trunc_to_int32((y - w.Y1) * f + o.OutLow.y);
  } else {
    // Turns the window a quarter clockwise, so its upper right corner lands on (OutHigh.x,
    // OutLow.y). With X2 5000, Y2 8000, factor 1.5, OutHigh.x 10000 and OutLow.y 0, the point
    // (2500,6000) becomes (7000,3750).
    p.x = Trunc_to_int32(o.OutHigh.x - (w.Y2 - y) * f);
    p.y = Trunc_to_int32((w.X2 - x) * f + o.OutLow.y);
  }
}

// Each call builds a new Translator, so no counts or pen state carry over between translations.
TranslateResult Translate_plot(const TranslateJob& job, const TranslatorSettings& settings, TranslatorUi& ui) {
  Translator t(job, settings, ui);
  return t.Run();
}

}  // namespace plot
