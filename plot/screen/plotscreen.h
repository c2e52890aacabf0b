// The screen plot interpreter: draws a plot file on the graphics screen
// through the display's view, command by command, as the plotter would draw
// it on paper (lines, pens and their colours and widths, line types, circles,
// arcs, labels, ticks), with the plotter's range mapped onto the screen.
//
// It is the screen output of the one plot interpreter loop (plot/core/interp.h):
// the file is read by the same rules as for a translation, so the screen and
// the DXF of a plot agree.
//
// The display mode calls Plot_to_screen for the first drawing and for every
// redraw, with the file rewound to its start and the screen already cleared
// (Clear_plot_screen). Graphics mode is on; Plot_to_screen never leaves it:
// after an error the caller closes graphics mode and shows the error box
// (Error_box(result.error, result.text)).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "plot/core/emulation.h"
#include "plot/core/plotstate.h"
#include "plot/core/settings.h"
#include "plot/core/translate.h"  // DisplayView: the view the display shows

namespace plot {

// What the screen interpreter reads from the settings record.
struct ScreenSettings {
  double AspectCorrection = 1.0;  // "Screen Aspect Correction"
  bool BeepWhenDone = false;      // "Beep When Display Is Complete"
  // Colour-list positions (0..15) of pens 0..8: the pen-0 word, then "Pen #1
  // Color" to "Pen #8 Color".
  std::array<std::int16_t, kPenCount> PenColor{0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::int16_t GraphicsBackground = 0;  // colour-list position
  PlotterEmulation Emulation = Default_emulation();  // the current emulation
};

// The fields above from a settings record (the program's own by default).
ScreenSettings Screen_settings(const Settings& settings = Settings());

// The colour number (0..15) of a colour-list position: "Black" 0, "Red" 12,
// "Yellow" 14, ... "Light Gray" 7. Positions outside 0..15 give 0.
int Colour_number(int position);

// Clears the screen to the Graphics Background colour: by clearing the
// device when its colour number is 0, else by a solid bar over the screen.
void Clear_plot_screen(const ScreenSettings& settings);

// Results of a drawing (16-bit, as the display mode tests them).
inline constexpr std::int16_t kScreenFailed = 0;        // an error ended it: report it
inline constexpr std::int16_t kScreenDone = 1;          // drawn to the end, or Esc
inline constexpr std::int16_t kScreenZoomExceeded = 3;  // error 27: restore the previous view

// Error codes a drawing can end with (messages: the program's error table).
inline constexpr int kErrScreenScalingPoints = 3;    // "Scale command encountered and scaling points not set."
inline constexpr int kErrScreenUnrecognized = 18;    // "Unrecognized plot command: " and the token
inline constexpr int kErrScreenMaximumZoom = 27;     // "Maximum Zoom Exceeded."
inline constexpr int kErrScreenLabelTerminator = 28;  // "Label Terminator Not Found."

struct ScreenResult {
  std::int16_t code = kScreenDone;
  bool escaped = false;  // code 1 because the user pressed Esc
  // With kScreenFailed and kScreenZoomExceeded: the error code and the text
  // that follows its message (the token for 18, else empty).
  int error = 0;
  std::string text;
};

// What survives from one drawing to the next: the interpreter state whose
// PenThickness is kept between runs (BGI keeps its colour and line style).
// The display mode keeps one for its whole run.
struct ScreenSession {
  PlotState state;
};

// Draws `plot` (open for binary reading at its start; the caller closes it)
// through `view`. Between commands the keyboard is glanced at (a busy-loop
// glance, so a key script that is used up never breaks in): Esc ends the
// drawing at once with kScreenDone and `escaped`; F1 calls `drawing_help`
// (the display's help page 2, which waits for its own key) and drawing goes
// on; other keys are dropped. At the end of the file the bell is written to
// standard output when BeepWhenDone is set.
ScreenResult Plot_to_screen(std::FILE* plot, const DisplayView& view, const ScreenSettings& settings,
                            ScreenSession& session, const std::function<void()>& drawing_help = {});

// The screen mapping of a view: plotter units to screen pixels. The whole
// plotting range fills the screen at zoom 1 in each direction (only the
// aspect correction changes the proportions); the plotter's y axis points
// up the screen; under rotation the plotter's x axis runs up the screen and
// its y axis from left to right.
class ScreenMapping {
 public:
  ScreenMapping(const DisplayView& view, const PlotterEmulation& emulation, double aspect_correction);
  // The screen point of a plotter point; false when a coordinate lies
  // beyond +-2^31 (zoomed in too far: Maximum Zoom Exceeded). Results
  // within that bound that leave 32 bits after the pan saturate.
  bool Map(PlotPoint plotter, PlotPoint& screen) const;
  // The screen column and row of a plotter coordinate of `axis` (0 x, 1 y).
  // REQUIRES: `axis` is the one the mapping draws there: columns show x (y
  // under rotation), rows y (x under rotation). `ok` is cleared when the
  // value is beyond the mapping's range.
  std::int32_t Screen_x(double v, int axis, bool& ok) const;
  std::int32_t Screen_y(double v, int axis, bool& ok) const;
  // Pixels per plotter unit along the screen axis the plotter's x axis is
  // drawn on (for the radius of circles), and the one its y axis is drawn
  // on (for heights and widths).
  double x_scale() const { return x_scale_; }
  double y_scale() const { return y_scale_; }
  bool rotated() const { return rotated_; }

 private:
  // One screen axis: t = (v - lo) * mz / den (k = mz / den), then flipped
  // and scaled by f in the order the screen columns and rows are computed.
  struct Axis {
    double lo = 0, den = 1, mz = 0, pan = 0, k = 0;
  };

  DisplayView view_;
  PlotterEmulation e_;
  double a_ = 1.0, f_ = 1.0;
  Axis col_, row_;  // the plotter axes the screen's columns and rows show
  double x_scale_ = 0.0, y_scale_ = 0.0;
  bool rotated_ = false;
};

}  // namespace plot
