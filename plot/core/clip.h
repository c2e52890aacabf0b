// Clipping of segments to a rectangle, in integer plotter or screen units.
// The screen interpreter clips to the screen, the translator to the view
// window of the display.
#pragma once

#include <cstdint>

namespace plot {

// (X1, Y1) is the lower left corner, (X2, Y2) the upper right one; points on
// the edges are inside.
struct ClipRect {
  std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// Clips the segment to `rect` in place and returns whether any part of it is
// visible. The ends are cut in the order left, bottom, top (first end) and
// right, top, bottom (second end), each intersection computed as one product
// divided with truncation toward zero; the products are formed wide, so no
// coordinate pair overflows. Ends keep their order. On a rejection the four
// values may be partly changed.
bool Clip_line(const ClipRect& rect, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2);

}  // namespace plot
