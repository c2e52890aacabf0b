// The plot translator: reads a plot once, command by command, through the
// reading layer, and writes a DXF drawing or a zoomed plot (a new plot file
// in the plot's own dialect).
//
// Three callers: the main menu translates a whole plot to DXF; the display's
// keys D and P translate the part of the plot the display shows (ClipToView)
// to DXF or to a zoomed plot, after the Output Options dialogue. Everything
// the user sees or answers goes through TranslatorUi; the settings come in as
// a TranslatorSettings filled from the program's settings record.
//
// The output is built under QUILRN.T$$ beside it and renamed over the target
// at the end: an aborted or failed translation leaves an existing output file
// as it was and no temporary file behind.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "plot/core/clip.h"
#include "plot/core/emulation.h"
#include "plot/core/plotstate.h"

namespace plot {

// Error codes the translator raises (their messages are the program's
// error table, Error_entry).
inline constexpr int kErrScalingPointsNotSet = 3;
inline constexpr int kErrCreatingZoomedPlot = 12;
inline constexpr int kErrTempFile = 13;
inline constexpr int kErrDxfFile = 14;
inline constexpr int kErrLogFile = 17;
inline constexpr int kErrUnrecognizedCommand = 18;

// The settings the translator reads, by their names in the settings record.
struct TranslatorSettings {
  double AspectCorrection = 1.0;  // "Screen Aspect Correction"
  bool LogIgnored = false;        // "Log Ignored Commands"
  bool BinaryDxf = false;         // "Make Binary DXF Files"
  bool FatPolylines = true;       // "Import Fat Lines as Polylines"
  float DxfScale = 0.001f;        // "DXF Scale Factor"
  std::string PlotExtension = ".PLT";
  // Colour-list positions of pens 0..8: the pen-0 word, then "Pen #1 Color"
  // to "Pen #8 Color". A DXF entity's layer is its pen's word.
  std::array<std::int16_t, kPenCount> PenColor{0, 1, 2, 3, 4, 5, 6, 7, 8};
  PlotterEmulation Emulation = Default_emulation();  // the current emulation
};

// What the display shows: its zoom, pan offsets and screen size.
struct DisplayView {
  double zoom = 1.0;
  std::int32_t panX = 0, panY = 0;
  std::int32_t maxx = 639, maxy = 479;  // getmaxx, getmaxy
};

// The answers of the Output Options dialogue, pre-filled with the current
// values: fill the plotter's range with the view, rotated or not, and the
// range itself.
struct OutputOptions {
  bool FillRange = false;
  bool OutRotate = false;
  PlotPoint OutLow, OutHigh;
};

// Reads "%ld,%ld" from an entry of the dialogue into `point`: an empty entry
// keeps it; values the format does not reach stay as they were ("500" sets
// x only).
void Parse_range_entry(std::string_view entry, PlotPoint& point);

class TranslatorUi {
 public:
  virtual ~TranslatorUi() = default;
  // The Output Options dialogue (only when clipping to the view).
  virtual void Output_options(OutputOptions& options) = 0;
  // The progress window: its title and help category, then the counters.
  virtual void Begin_progress(std::string_view title, int help_category) = 0;
  virtual void Commands_scanned(std::int32_t count) = 0;
  virtual void Vectors_written(std::int32_t count) = 0;
  // ">>> Hit Esc to abort <<<" is shown: the loop polls from now on.
  virtual void Abort_hint() = 0;
  // Polled before every command: a key waiting is read; true for Esc (F1
  // shows help and other keys are dropped, inside).
  virtual bool Abort_requested() = 0;
  virtual void End_progress() = 0;
  // The overwrite question for an existing `path`; false: the user declined.
  virtual bool Ok_to_overwrite(const std::string& path) = 0;
  // The error box: the code's message followed by `text`.
  virtual void Error(int code, const std::string& text) = 0;
  // A finished zoomed plot, to be sent to the plotter.
  virtual void Send_zoomed_plot(const std::string& path) = 0;
};

struct TranslateJob {
  std::FILE* plot = nullptr;  // open for binary reading at its start; the caller closes it
  std::string plot_path;      // the selected plot: its bare name names the DXF and the log
  std::string directory;      // the default directory: output, temporary and log go here
  bool OutputIsDxf = true;
  bool ClipToView = false;
  DisplayView view;           // the display's, when ClipToView
};

struct TranslateResult {
  enum class End : std::uint8_t {
    Completed,  // the output is in place (a zoomed plot has been handed on)
    Declined,   // the user kept an existing output or log file
    Aborted,    // Esc
    Failed,     // an error was reported
  };
  End end = End::Failed;
  std::string output_path;
  std::string log_path;          // empty unless logging
  std::int32_t SegmentCount = 0;  // "Vectors written:"
  std::int32_t commands = 0;      // "Commands scanned:"
};

// One translation. Reads nothing of the program's PlotState: the translator
// keeps its own for the run.
TranslateResult Translate_plot(const TranslateJob& job, const TranslatorSettings& settings, TranslatorUi& ui);

// The display's visible area in plotter units, from the emulation's range and
// rotation, the aspect correction and the view.
ClipRect Compute_view_window(const PlotterEmulation& emulation, double aspect_correction, const DisplayView& view);
// The factor that fits `window` into the output range: the smaller of the
// two axes' ratios (the first on a tie); 1 for a window without area.
double Fill_scale(const ClipRect& window, const OutputOptions& options);
// Maps a point of `window` into the output range (in place).
void Fit_to_range(PlotPoint& p, const ClipRect& window, const OutputOptions& options, double fill_scale);

}  // namespace plot
