// Drawing a slide on the graphics screen.
//
// The slide is stretched to the whole screen: its extents (High_x_dot,
// High_y_dot) map onto the screen's width and height; a zoom code picks a
// magnification and the part shown. The slide is read and drawn record by
// record; Escape stops the drawing, F1 shows the drawing help.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace slide {

// The view, shared with the pan and zoom viewer, which sets it and then asks
// for zoom code "5".
extern double Zoom_mult;
extern std::int16_t Zoom_xoff;
extern std::int16_t Zoom_yoff;
// Extents of the slide being drawn.
extern std::int16_t High_x_dot;
extern std::int16_t High_y_dot;

// Applies a zoom code (its first character; nullptr for "none") to the view
// for a screen of maxx x maxy. False for a code that is not in the table.
bool ApplyZoomCode(const char* code, int maxx, int maxy);

// Screen position of a slide point under the current view.
struct ScreenPoint {
  int x;
  int y;
};
ScreenPoint MapToScreen(int x, int y, int maxx, int maxy);

// The same mapping with the view taken once, for drawing a whole slide.
class ViewMapping {
 public:
  ViewMapping(int maxx, int maxy);
  ScreenPoint Map(int x, int y) const;
  // Each screen coordinate depends on one slide coordinate only.
  int MapX(int x) const;
  int MapY(int y) const;

 private:
  double hx_, hy_, kx_, mult_, xoff_, yoff_;
  int maxy_;
};

// The colour a slide colour record selects on a screen whose largest colour
// number is `maxcolor`.
int MapColour(int colour, int maxcolor);

// Draws the slide that `stream` is positioned at (a slide file, or an entry
// inside a library; `limit` bytes at most, -1 for no limit). `name` is the
// title; with `bare_name` 1 only its bare name is shown. Graphics mode must
// be on. An invalid zoom code leaves graphics mode and takes error 16.
void Show_slide(std::FILE* stream, const char* zoom, const std::string& name, int bare_name, long long limit = -1);

}  // namespace slide
