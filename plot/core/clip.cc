#include "plot/core/clip.h"

#include <utility>

namespace plot {
namespace {

// a + (b * c) / d, truncating; the result lies between two coordinates of
// the segment, so it fits in 32 bits.
std::int32_t Cut(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  return static_cast<std::int32_t>(a + static_cast<__int128>(b) * c / d);
}

}  // namespace

bool Clip_line(const ClipRect& rect, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
  // Most segments lie wholly inside: nothing to cut.
  if (x1 >= rect.X1 && x1 <= rect.X2 && x2 >= rect.X1 && x2 <= rect.X2 && y1 >= rect.Y1 && y1 <= rect.Y2 &&
      y2 >= rect.Y1 && y2 <= rect.Y2)
    return true;
  const bool swapped = x2 < x1;
  if (swapped) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // 64-bit working copies: differences of two 32-bit values need 33 bits.
  std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
  const std::int64_t X1 = rect.X1, Y1 = rect.Y1, X2 = rect.X2, Y2 = rect.Y2;
  bool visible = !(ax > X2 || bx < X1 || (ay < Y1 && by < Y1) || (ay > Y2 && by > Y2));
  // One cut: `moved` slides along the segment to `edge` of the other axis.
  // A zero divisor means the segment runs along that edge's outside.
  auto cut = [&visible](std::int64_t& moved, std::int64_t offset, std::int64_t delta, std::int64_t divisor) {
    if (divisor == 0) {
      visible = false;
      return;
    }
    moved = Cut(moved, offset, delta, divisor);
  };
  if (visible && ax < X1) {
    cut(ay, X1 - ax, by - ay, bx - ax);
    ax = X1;
  }
  if (visible && ay < Y1) {
    cut(ax, Y1 - ay, bx - ax, by - ay);
    ay = Y1;
  }
  if (visible && ay > Y2) {
    cut(ax, Y2 - ay, bx - ax, by - ay);
    ay = Y2;
  }
  if (ax > X2) visible = false;
  if (visible && bx > X2) {
    cut(by, X2 - bx, by - ay, bx - ax);
    bx = X2;
  }
  if (visible && by > Y2) {
    cut(bx, Y2 - by, bx - ax, by - ay);
    by = Y2;
  }
  if (visible && by < Y1) {
    cut(bx, Y1 - by, bx - ax, by - ay);
    by = Y1;
  }
  // A segment that passes outside a corner is cut by the steps above to a
  // point beyond the rectangle (an end slides back along the bottom or top
  // edge's line); it shows nothing.
  visible = visible && ax >= X1 && ax <= X2 && bx >= X1 && bx <= X2 && ay >= Y1 && ay <= Y2 && by >= Y1 && by <= Y2;
  x1 = static_cast<std::int32_t>(ax);
  y1 = static_cast<std::int32_t>(ay);
  x2 = static_cast<std::int32_t>(bx);
  y2 = static_cast<std::int32_t>(by);
  if (swapped) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  return visible;
}

}  // namespace plot
