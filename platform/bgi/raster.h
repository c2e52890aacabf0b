// Rasterising into a framebuffer of palette indices, clipped to a
// rectangle. The BGI calls (graphics.h) are thin wrappers over these; they
// know nothing of viewports or the PC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bgi::raster {

struct Surface {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;  // rows are `width` bytes apart
};

// Inclusive pixel rectangle; empty when left > right or top > bottom.
// REQUIRES: within the surface.
struct ClipRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool Contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct Pen {
  uint8_t color = 15;
  uint16_t pattern = 0xFFFF;  // bit 15 is the first pixel of the line
  bool xor_mode = false;
};

// An 8 x 8 fill pattern: bit 7 of row (y & 7) is the pixel at x & 7 == 0,
// in screen coordinates; set bits take `color`, clear bits colour 0.
struct Fill {
  uint8_t color = 15;
  uint8_t rows[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

struct Point {
  long long x = 0;
  long long y = 0;
};

// A one-pixel line from (x0, y0) to (x1, y1), both ends included, with the
// midpoint rule (minor coordinate = round(i * d_minor / d_major), halves
// rounding away from the start). Clipping is done once, in exact integer
// arithmetic, before the pixel loop; the pattern keeps its phase where the
// line enters the rectangle. Any 32-bit coordinates are safe.
void Line(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1, long long y1,
          const Pen& pen);

// Line() with a solid pen in copy mode for a line whose ends both lie
// inside the clip rectangle (so it is visible whole): the same pixels
// without the clipping and pen dispatch, for the bulk of a plot's strokes.
// REQUIRES: both ends within the surface.
void LineSolidInside(const Surface& s, int x0, int y0, int x1, int y1, uint8_t color);

// As Line() with `offset` added to the minor coordinate of every pixel
// (used for three-pixel-wide lines).
void LineOffset(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1, long long y1,
                const Pen& pen, int offset);

// The reference rasteriser: every step whose major coordinate lies in the
// rectangle, one pixel at a time, each tested against it. Line() must
// draw exactly what this draws.
void LineReference(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1,
                   long long y1, const Pen& pen);

// Fills the pixels x0..x1 of row y (any order) with the pattern.
void FillSpan(const Surface& s, const ClipRect& clip, long long y, long long x0, long long x1, const Fill& fill);
void FillRect(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1, long long y1,
              const Fill& fill);
// Fills the inside of the closed polygon (even-odd rule) and the pixels of
// its edges with the pattern. `skip_edges`: the caller draws the same edges
// over them anyway (a solid outline in the fill colour), so they are left out.
void FillPolygon(const Surface& s, const ClipRect& clip, const std::vector<Point>& points, const Fill& fill,
                 bool skip_edges = false);

// The outline of an axis-aligned ellipse with radii rx, ry >= 0, one row
// at a time: row dy (0 = the centre row, up to ry) of the quadrant x >= 0
// holds the pixels from..to, those whose curve height rounds to dy (a
// single pixel where the curve is steeper). Mirrored into the four
// quadrants this is a connected outline; rows can be taken in any order,
// so that a huge ellipse costs only its visible rows.
void EllipseRowRun(long long rx, long long ry, long long dy, long long& from, long long& to);
// Half-width of the ellipse's inside on row dy (the curve's x, rounded).
long long EllipseHalfWidth(long long rx, long long ry, long long dy);

inline void PutPixel(const Surface& s, const ClipRect& clip, long long x, long long y, uint8_t color) {
  if (clip.Contains(x, y)) s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)] = color;
}

inline uint8_t PatternPixel(const Fill& fill, long long x, long long y) {
  return (fill.rows[y & 7] & (0x80 >> (x & 7))) ? fill.color : 0;
}

}  // namespace bgi::raster
