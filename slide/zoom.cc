#include <cmath>
#include <cstring>

#include "slide/showsld.h"

namespace slide {

double Zoom_mult = 0.0;
std::int16_t Zoom_xoff = 0;
std::int16_t Zoom_yoff = 0;
std::int16_t High_x_dot = 0;
std::int16_t High_y_dot = 0;

namespace {

void Set(double mult, long xoff, long yoff) {
  Zoom_mult = mult;
  Zoom_xoff = static_cast<std::int16_t>(xoff);
  Zoom_yoff = static_cast<std::int16_t>(yoff);
}

// Column (0..3) and row of the sixteenths at four times.
struct Sixteenth {
  char code;
  int column;
  int row;
};
constexpr Sixteenth kSixteenths[] = {
    {'F', 0, 0}, {'G', 1, 0}, {'K', 2, 0}, {'L', 3, 0}, {'I', 0, 1}, {'J', 1, 1}, {'N', 2, 1}, {'O', 3, 1},
    {'Q', 0, 2}, {'R', 1, 2}, {'V', 2, 2}, {'W', 3, 2}, {'T', 0, 3}, {'U', 1, 3}, {'Y', 2, 3}, {'Z', 3, 3},
};

}  // namespace

bool ApplyZoomCode(const char* code, int maxx, int maxy) {
  if (code == nullptr) return true;  // none: the current zoom
  const long W = maxx + 1, H = maxy + 1;
  switch (code[0]) {
    case 0:
    case '-': Set(1, 0, 0); return true;
    case '1': Set(0.5, 0, 0); return true;
    case '2': Set(0.5, static_cast<long>(std::trunc(W * -0.5)), 0); return true;
    case '3': Set(0.5, 0, static_cast<long>(std::trunc(H * -0.5))); return true;
    case '4': Set(0.5, static_cast<long>(std::trunc(W * -0.5)), static_cast<long>(std::trunc(H * -0.5))); return true;
    case '5': return true;
    case 'A': Set(2, 0, 0); return true;
    case 'B': Set(2, W, 0); return true;
    case 'C': Set(2, W / 2, H / 2); return true;
    case 'D': Set(2, 0, H); return true;
    case 'E': Set(2, W, H); return true;
    case 'H': Set(4, W / 2, H / 2); return true;
    case 'M': Set(4, 5 * W / 2, H / 2); return true;
    case 'P': Set(4, 3 * W / 2, 3 * H / 2); return true;
    case 'S': Set(4, W / 2, 5 * H / 2); return true;
    case 'X': Set(4, 5 * W / 2, 5 * H / 2); return true;
    default:
      for (const Sixteenth& s : kSixteenths)
        if (s.code == code[0]) {
          Set(4, s.column * W, s.row * H);
          return true;
        }
      return false;
  }
}

ViewMapping::ViewMapping(int maxx, int maxy) {
  // Extents of 0 (or below) are outside any real slide: draw as for 1.
  hx_ = High_x_dot > 0 ? High_x_dot : 1;
  hy_ = High_y_dot > 0 ? High_y_dot : 1;
  kx_ = Zoom_mult * maxx;
  maxy_ = maxy;
  mult_ = Zoom_mult;
  xoff_ = Zoom_xoff;
  yoff_ = Zoom_yoff;
}

namespace {
// Far outside the screen is clipped anyway; keep the conversion defined.
int Truncate(double v) {
  constexpr double kFar = 1 << 30;
  if (!(v > -kFar)) return -(1 << 30);  // also NaN
  if (v > kFar) return 1 << 30;
  return static_cast<int>(v);
}
}  // namespace

// Double precision gives the same truncated results as extended precision
// for the zoom codes: x * mult * maxx is then an exact integer, and a
// quotient by an extent below 32768 that is not whole stays at least
// 1/32768 away from the next integer.
int ViewMapping::MapX(int x) const { return Truncate(x * kx_ / hx_ - xoff_); }

int ViewMapping::MapY(int y) const { return Truncate((maxy_ - y * static_cast<double>(maxy_) / hy_) * mult_ - yoff_); }

ScreenPoint ViewMapping::Map(int x, int y) const { return {MapX(x), MapY(y)}; }

ScreenPoint MapToScreen(int x, int y, int maxx, int maxy) { return ViewMapping(maxx, maxy).Map(x, y); }

int MapColour(int colour, int maxcolor) {
  static constexpr int kPcColour[16] = {0, 12, 14, 10, 11, 9, 13, 15, 8, 4, 6, 2, 3, 1, 5, 7};
  int c = colour;
  if (c > maxcolor) c = 15;
  if (maxcolor == 1) c = 6;
  if (maxcolor > 17) return c;
  return kPcColour[c < 16 ? c : 15];
}

}  // namespace slide
