#include "platform/bgi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace bgi::raster {
namespace {

using i128 = __int128;

// Pixel loops of a clipped line; `off` indexes the surface.
//
// RunExact carries an error term e in [0, mod) into the minor axis,
// branch-free so that slopes near 1/2 do not mispredict every pixel.
// RunFixed steps a 32.32 fixed-point minor offset instead, which keeps the
// loop's only dependency a single add; Clip() picks it only where it gives
// exactly the same pixels (see there).
template <bool kXor, bool kPattern>
void RunExact(uint8_t* pixels, ptrdiff_t off, long long count, ptrdiff_t step_major, ptrdiff_t step_minor,
              long long e, long long inc, long long mod, uint8_t color, uint16_t pattern, unsigned phase) {
  const long long inc_less_mod = inc - mod;
  const ptrdiff_t step_both = step_major + step_minor;
  for (; count > 0; --count) {
    if (!kPattern || (pattern & (0x8000u >> (phase & 15)))) {
      if (kXor) {
        pixels[off] ^= color;
      } else {
        pixels[off] = color;
      }
    }
    if (kPattern) ++phase;
    // t >= 0 exactly when e + inc >= mod; a mask (not a branch, which
    // mispredicts) of its sign picks e + inc or e + inc - mod.
    const long long t = e + inc_less_mod;
    const long long keep = t >> 63;  // all ones: no carry
    e = t + (keep & mod);
    off += step_both - (keep & step_minor);
  }
}

template <bool kXor>
inline void Plot(uint8_t* pixels, ptrdiff_t o, uint8_t color) {
  if (kXor) {
    pixels[o] ^= color;
  } else {
    pixels[o] = color;
  }
}

template <bool kXor, bool kPattern>
void RunFixed(uint8_t* pixels, ptrdiff_t off, long long count, ptrdiff_t step_major, ptrdiff_t step_minor,
              uint64_t acc, uint64_t slope, uint8_t color, uint16_t pattern, unsigned phase) {
  long long k = 0;
  if (!kPattern) {
    // Four pixels a round: the offsets of a round do not depend on each other.
    for (; k + 4 <= count; k += 4) {
      Plot<kXor>(pixels, off + static_cast<ptrdiff_t>(acc >> 32) * step_minor, color);
      Plot<kXor>(pixels, off + step_major + static_cast<ptrdiff_t>((acc + slope) >> 32) * step_minor, color);
      Plot<kXor>(pixels, off + 2 * step_major + static_cast<ptrdiff_t>((acc + 2 * slope) >> 32) * step_minor, color);
      Plot<kXor>(pixels, off + 3 * step_major + static_cast<ptrdiff_t>((acc + 3 * slope) >> 32) * step_minor, color);
      off += 4 * step_major;
      acc += 4 * slope;
    }
  }
  for (; k < count; ++k) {
    const ptrdiff_t o = off + static_cast<ptrdiff_t>(acc >> 32) * step_minor;
    if (!kPattern || (pattern & (0x8000u >> ((phase + static_cast<unsigned>(k)) & 15)))) {
      if (kXor) {
        pixels[o] ^= color;
      } else {
        pixels[o] = color;
      }
    }
    off += step_major;
    acc += slope;
  }
}

template <class T>
long long CeilDiv(T num, T den) {  // den > 0
  T q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return static_cast<long long>(q);
}

template <class T>
long long FloorDiv(T num, T den) {  // den > 0
  T q = num / den;
  if (num % den != 0 && num < 0) --q;
  return static_cast<long long>(q);
}

// A clipped line, ready for its pixel loop: the first visible pixel, how
// many follow, and the error term there. No initialisers: zeroing it for
// every line costs more than a short line's pixels; Clip sets every field
// (acc and slope only when fixed).
struct Walk {
  long long x;
  long long y;
  long long count;  // visible pixels
  long long e;      // error term in [0, mod)
  long long inc;    // added per step
  long long mod;
  int step_x_major;  // per-step moves along the major and minor axis
  int step_y_major;
  int step_x_minor;
  int step_y_minor;
  unsigned phase;   // pattern bit of the first visible pixel
  bool fixed;       // acc and slope give the same pixels as e
  uint64_t acc;     // 32.32 minor offset from the first pixel
  uint64_t slope;
};

// Step i (0..d_major) is at major0 + s_major*i, minor0 + s_minor*q(i) with
// q(i) = floor((2*d_minor*i + d_major) / (2*d_major)). Both coordinates are
// monotone in i, so the visible steps are one interval, found exactly.
// T is wide enough for the products: long long for coordinates of up to
// 2^28, __int128 beyond.
template <class T>
bool ClipIn(const ClipRect& c, long long x0, long long y0, long long x1, long long y1, int offset, Walk& w) {
  const long long dx = x1 - x0;
  const long long dy = y1 - y0;
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const bool x_major = adx >= ady;
  const long long d_major = x_major ? adx : ady;
  const long long d_minor = x_major ? ady : adx;
  const int s_major = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int s_minor = (x_major ? dy : dx) < 0 ? -1 : 1;
  const long long major0 = x_major ? x0 : y0;
  const long long minor0 = (x_major ? y0 : x0) + offset;
  const long long major_lo = x_major ? c.left : c.top;
  const long long major_hi = x_major ? c.right : c.bottom;
  const long long minor_lo = x_major ? c.top : c.left;
  const long long minor_hi = x_major ? c.bottom : c.right;

  long long i_lo = 0;
  long long i_hi = d_major;
  if (s_major > 0) {
    i_lo = std::max(i_lo, major_lo - major0);
    i_hi = std::min(i_hi, major_hi - major0);
  } else {
    i_lo = std::max(i_lo, major0 - major_hi);
    i_hi = std::min(i_hi, major0 - major_lo);
  }
  if (i_lo > i_hi) return false;
  const long long q_lo = s_minor > 0 ? minor_lo - minor0 : minor0 - minor_hi;
  const long long q_hi = s_minor > 0 ? minor_hi - minor0 : minor0 - minor_lo;
  if (q_hi < 0) return false;
  if (d_minor == 0) {
    if (q_lo > 0) return false;
  } else {
    const T two_minor = static_cast<T>(2) * d_minor;
    if (q_lo > 0) i_lo = std::max(i_lo, CeilDiv<T>(static_cast<T>(2) * d_major * q_lo - d_major, two_minor));
    // The last step's minor offset is d_minor: inside, nothing to cut.
    if (d_minor > q_hi) {
      i_hi = std::min(i_hi, FloorDiv<T>(static_cast<T>(2) * d_major * (static_cast<T>(q_hi) + 1) - d_major - 1,
                                        two_minor));
    }
  }
  if (i_lo > i_hi) return false;

  w.mod = 2 * std::max<long long>(d_major, 1);
  long long q = 0;
  w.e = 0;
  if (i_lo == 0) {
    w.e = d_major;  // the usual case, a line starting inside: no division
  } else if (d_major > 0) {
    const T v = static_cast<T>(2) * d_minor * i_lo + d_major;
    q = static_cast<long long>(v / w.mod);
    w.e = static_cast<long long>(v % w.mod);
  }
  const long long major = major0 + s_major * i_lo;
  const long long minor = minor0 + s_minor * q;
  w.x = x_major ? major : minor;
  w.y = x_major ? minor : major;
  w.count = i_hi - i_lo + 1;
  w.inc = 2 * d_minor;
  w.step_x_major = x_major ? s_major : 0;
  w.step_y_major = x_major ? 0 : s_major;
  w.step_x_minor = x_major ? 0 : s_minor;
  w.step_y_minor = x_major ? s_minor : 0;
  w.phase = static_cast<unsigned>(i_lo & 15);
  // Fixed point: acc(k)/2^32 = e/mod + k*slope/2^32 never falls below the
  // exact minor offset (both rounded up) and exceeds it by less than
  // (k+1)/2^32. The exact offsets are multiples of 1/mod, so the floors agree
  // while (count+1)/2^32 < 1/mod.
  // Short lines (most of a slide's strokes) are cheaper without the two
  // divisions that set the fixed-point walk up.
  w.fixed = d_major > 0 && w.mod < (1LL << 20) && w.count < (1LL << 11) && w.count >= 48;
  if (w.fixed) {
    if (i_lo == 0) {
      w.acc = 1ull << 31;  // e / mod is one half
    } else {
      w.acc = (static_cast<uint64_t>(w.e) << 32) / static_cast<uint64_t>(w.mod) +
              (((static_cast<uint64_t>(w.e) << 32) % static_cast<uint64_t>(w.mod)) != 0);
    }
    const uint64_t num = static_cast<uint64_t>(d_minor) << 32;
    w.slope = num / static_cast<uint64_t>(d_major) + (num % static_cast<uint64_t>(d_major) != 0);
  }
  return true;
}

// ceil(2^55 / d) for d below 2^11: with N < 2^44, (N * r) >> 55 is
// floor(N / d) (the excess N*(r - 2^55/d)/2^55 stays below 2^-11 <= 1/d, so
// it never reaches the next integer). Saves a division per short line.
constexpr int kRecipBits = 11;
struct Reciprocals {
  uint64_t r[1 << kRecipBits];
  constexpr Reciprocals() : r{} {
    for (uint64_t d = 1; d < (1u << kRecipBits); ++d) r[d] = ((1ull << 55) + d - 1) / d;
  }
};
constexpr Reciprocals kRecip;

// The fixed-point walk of a whole line (from its first step); `w.count`
// must be set. Exact for count below 2^11 (see ClipIn), and, with the slope
// costing no division, worth it for short lines too.
inline void SetFixed(long long d_major, long long d_minor, Walk& w) {
  w.fixed = d_major >= 3 && w.count < (1LL << kRecipBits);
  if (w.fixed) {
    w.acc = 1ull << 31;  // e / mod is one half
    // ceil(d_minor * 2^32 / d_major) = floor((d_minor * 2^32 + d_major - 1) / d_major); below 2^44.
    const uint64_t num = (static_cast<uint64_t>(d_minor) << 32) + static_cast<uint64_t>(d_major) - 1;
    w.slope = static_cast<uint64_t>((static_cast<unsigned __int128>(num) * kRecip.r[d_major]) >> 55);
  }
}

// A line with both ends inside the rectangle is visible whole: the walk of
// ClipIn with i_lo = 0 and i_hi = d_major, without the interval arithmetic.
[[gnu::always_inline]] inline bool WalkInside(const ClipRect& c, long long x0, long long y0, long long x1,
                                              long long y1, Walk& w) {
  // Unsigned compares, combined without branches: whether a line is inside
  // is hard to predict.
  const auto in = [](long long v, long long lo, long long hi) -> unsigned {
    return static_cast<unsigned long long>(v) - static_cast<unsigned long long>(lo) <=
           static_cast<unsigned long long>(hi - lo);
  };
  if (!(in(x0, c.left, c.right) & in(x1, c.left, c.right) & in(y0, c.top, c.bottom) & in(y1, c.top, c.bottom))) {
    return false;
  }
  const long long dx = x1 - x0;
  const long long dy = y1 - y0;
  const long long adx = dx < 0 ? -dx : dx;
  const long long ady = dy < 0 ? -dy : dy;
  const bool x_major = adx >= ady;
  const long long d_major = x_major ? adx : ady;
  const long long d_minor = x_major ? ady : adx;
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  w.x = x0;
  w.y = y0;
  w.count = d_major + 1;
  w.mod = 2 * std::max<long long>(d_major, 1);
  w.e = d_major;
  w.inc = 2 * d_minor;
  w.step_x_major = x_major ? sx : 0;
  w.step_y_major = x_major ? 0 : sy;
  w.step_x_minor = x_major ? 0 : sx;
  w.step_y_minor = x_major ? sy : 0;
  w.phase = 0;
  SetFixed(d_major, d_minor, w);
  return true;
}

bool ClipSlow(const ClipRect& c, long long x0, long long y0, long long x1, long long y1, int offset, Walk& w) {
  constexpr long long kSmall = 1LL << 28;
  if (std::llabs(x0) < kSmall && std::llabs(y0) < kSmall && std::llabs(x1) < kSmall && std::llabs(y1) < kSmall) {
    return ClipIn<long long>(c, x0, y0, x1, y1, offset, w);
  }
  return ClipIn<i128>(c, x0, y0, x1, y1, offset, w);
}

// Most lines lie inside: their walk is built in the caller, the rest clipped.
[[gnu::always_inline]] inline bool Clip(const ClipRect& c, long long x0, long long y0, long long x1, long long y1,
                                        int offset, Walk& w) {
  if (c.left > c.right || c.top > c.bottom) return false;
  if (offset == 0 && WalkInside(c, x0, y0, x1, y1, w)) return true;
  return ClipSlow(c, x0, y0, x1, y1, offset, w);
}

// Calls plot(x, y) for each visible pixel of a clipped line.
template <class Plot>
void ForEachPixel(const Walk& w, Plot&& plot) {
  long long x = w.x;
  long long y = w.y;
  long long e = w.e;
  for (long long k = 0; k < w.count; ++k) {
    plot(x, y);
    x += w.step_x_major;
    y += w.step_y_major;
    e += w.inc;
    if (e >= w.mod) {
      e -= w.mod;
      x += w.step_x_minor;
      y += w.step_y_minor;
    }
  }
}

[[gnu::always_inline]] inline void LineImpl(const Surface& s, const ClipRect& c, long long x0, long long y0,
                                            long long x1, long long y1, const Pen& pen, int offset) {
  Walk w;
  if (!Clip(c, x0, y0, x1, y1, offset, w)) return;
  const ptrdiff_t off = static_cast<ptrdiff_t>(w.y) * s.width + static_cast<ptrdiff_t>(w.x);
  const ptrdiff_t step_major = w.step_x_major + static_cast<ptrdiff_t>(w.step_y_major) * s.width;
  const ptrdiff_t step_minor = w.step_x_minor + static_cast<ptrdiff_t>(w.step_y_minor) * s.width;
  const bool patterned = pen.pattern != 0xFFFF;

  if (!patterned && !pen.xor_mode && w.inc == 0 && w.step_y_major == 0) {
    // Horizontal run.
    const ptrdiff_t start = w.step_x_major > 0 ? off : off - static_cast<ptrdiff_t>(w.count - 1);
    std::memset(s.pixels + start, pen.color, static_cast<size_t>(w.count));
    return;
  }
  if (w.fixed) {
    if (pen.xor_mode) {
      if (patterned) {
        RunFixed<true, true>(s.pixels, off, w.count, step_major, step_minor, w.acc, w.slope, pen.color, pen.pattern,
                             w.phase);
      } else {
        RunFixed<true, false>(s.pixels, off, w.count, step_major, step_minor, w.acc, w.slope, pen.color,
                              pen.pattern, w.phase);
      }
    } else if (patterned) {
      RunFixed<false, true>(s.pixels, off, w.count, step_major, step_minor, w.acc, w.slope, pen.color, pen.pattern,
                            w.phase);
    } else {
      RunFixed<false, false>(s.pixels, off, w.count, step_major, step_minor, w.acc, w.slope, pen.color,
                             pen.pattern, w.phase);
    }
    return;
  }
  if (pen.xor_mode) {
    if (patterned) {
      RunExact<true, true>(s.pixels, off, w.count, step_major, step_minor, w.e, w.inc, w.mod, pen.color,
                           pen.pattern, w.phase);
    } else {
      RunExact<true, false>(s.pixels, off, w.count, step_major, step_minor, w.e, w.inc, w.mod, pen.color,
                            pen.pattern, w.phase);
    }
  } else if (patterned) {
    RunExact<false, true>(s.pixels, off, w.count, step_major, step_minor, w.e, w.inc, w.mod, pen.color, pen.pattern,
                          w.phase);
  } else {
    RunExact<false, false>(s.pixels, off, w.count, step_major, step_minor, w.e, w.inc, w.mod, pen.color,
                           pen.pattern, w.phase);
  }
}

}  // namespace

void Line(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1, long long y1,
          const Pen& pen) {
  LineImpl(s, clip, x0, y0, x1, y1, pen, 0);
}

void LineSolidInside(const Surface& s, int x0, int y0, int x1, int y1, uint8_t color) {
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const int adx = dx < 0 ? -dx : dx;
  const int ady = dy < 0 ? -dy : dy;
  uint8_t* p = s.pixels + static_cast<ptrdiff_t>(y0) * s.width + x0;
  const ptrdiff_t step_x = dx < 0 ? -1 : 1;
  const ptrdiff_t step_y = dy < 0 ? -static_cast<ptrdiff_t>(s.width) : s.width;
  if (ady == 0) {
    std::memset(dx < 0 ? p - adx : p, color, static_cast<size_t>(adx) + 1);
    return;
  }
  const bool x_major = adx >= ady;
  const int d_major = x_major ? adx : ady;
  const ptrdiff_t step_major = x_major ? step_x : step_y;
  const ptrdiff_t step_minor = x_major ? step_y : step_x;
  if (d_major >= 3 && d_major < (1 << kRecipBits)) {
    // The fixed-point walk Line() takes for such a line (see SetFixed).
    const uint64_t num =
        (static_cast<uint64_t>(x_major ? ady : adx) << 32) + static_cast<uint64_t>(d_major) - 1;
    const auto slope = static_cast<uint64_t>((static_cast<unsigned __int128>(num) * kRecip.r[d_major]) >> 55);
    // RunFixed's walk in place: a call costs much of a short line.
    uint64_t acc = 1ull << 31;
    int k = d_major + 1;
    for (; k >= 4; k -= 4) {
      p[static_cast<ptrdiff_t>(acc >> 32) * step_minor] = color;
      p[step_major + static_cast<ptrdiff_t>((acc + slope) >> 32) * step_minor] = color;
      p[2 * step_major + static_cast<ptrdiff_t>((acc + 2 * slope) >> 32) * step_minor] = color;
      p[3 * step_major + static_cast<ptrdiff_t>((acc + 3 * slope) >> 32) * step_minor] = color;
      p += 4 * step_major;
      acc += 4 * slope;
    }
    for (; k > 0; --k, p += step_major, acc += slope) p[static_cast<ptrdiff_t>(acc >> 32) * step_minor] = color;
    return;
  }
  // The error term of RunExact less its modulus: t in [-mod, 0) carries
  // into the minor axis when it reaches 0. Lines inside the surface are
  // short enough for int.
  const int mod = 2 * d_major;
  const int inc = 2 * (x_major ? ady : adx);
  const ptrdiff_t step_both = step_major + step_minor;
  int t = d_major - mod;
  for (int k = 0; k <= d_major; ++k) {
    *p = color;
    t += inc;
    const int keep = t >> 31;  // all ones: no carry
    t -= mod & ~keep;
    p += step_both - (keep & step_minor);
  }
}

void LineOffset(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1, long long y1,
                const Pen& pen, int offset) {
  LineImpl(s, clip, x0, y0, x1, y1, pen, offset);
}

void LineReference(const Surface& s, const ClipRect& clip, long long x0, long long y0, long long x1,
                   long long y1, const Pen& pen) {
  const long long dx = x1 - x0;
  const long long dy = y1 - y0;
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const long long n = std::max(adx, ady);
  const bool x_major = adx >= ady;
  // Only steps whose major coordinate is inside the rectangle can show;
  // every one of them is tested pixel by pixel.
  const long long major0 = x_major ? x0 : y0;
  const long long s_major = (x_major ? dx : dy) < 0 ? -1 : 1;
  const long long lo = x_major ? clip.left : clip.top;
  const long long hi = x_major ? clip.right : clip.bottom;
  long long i_from = s_major > 0 ? lo - major0 : major0 - hi;
  long long i_to = s_major > 0 ? hi - major0 : major0 - lo;
  i_from = std::max<long long>(i_from, 0);
  i_to = std::min(i_to, n);
  for (long long i = i_from; i <= i_to; ++i) {
    // Minor offset = floor((2*d_minor*i + d_major) / (2*d_major)).
    const long long q = n == 0 ? 0 : static_cast<long long>((static_cast<i128>(2) * (x_major ? ady : adx) * i + n) /
                                                            (static_cast<i128>(2) * n));
    const long long x = x_major ? x0 + (dx < 0 ? -i : i) : x0 + (dx < 0 ? -q : q);
    const long long y = x_major ? y0 + (dy < 0 ? -q : q) : y0 + (dy < 0 ? -i : i);
    if (!(pen.pattern & (0x8000u >> (i & 15)))) continue;
    if (!clip.Contains(x, y)) continue;
    uint8_t& p = s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)];
    p = pen.xor_mode ? static_cast<uint8_t>(p ^ pen.color) : pen.color;
  }
}

void FillSpan(const Surface& s, const ClipRect& c, long long y, long long x0, long long x1, const Fill& fill) {
  if (y < c.top || y > c.bottom) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<long long>(x0, c.left);
  x1 = std::min<long long>(x1, c.right);
  if (x0 > x1) return;
  uint8_t* row = s.pixels + static_cast<size_t>(y) * s.width;
  const uint8_t bits = fill.rows[y & 7];
  if (bits == 0xFF || bits == 0) {
    std::memset(row + x0, bits ? fill.color : 0, static_cast<size_t>(x1 - x0 + 1));
    return;
  }
  for (long long x = x0; x <= x1; ++x) row[x] = (bits & (0x80 >> (x & 7))) ? fill.color : 0;
}

void FillRect(const Surface& s, const ClipRect& c, long long x0, long long y0, long long x1, long long y1,
              const Fill& fill) {
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max<long long>(y0, c.top);
  y1 = std::min<long long>(y1, c.bottom);
  for (long long y = y0; y <= y1; ++y) FillSpan(s, c, y, x0, x1, fill);
}

void FillPolygon(const Surface& s, const ClipRect& c, const std::vector<Point>& points, const Fill& fill,
                 bool skip_edges) {
  const size_t n = points.size();
  if (n == 0 || c.left > c.right || c.top > c.bottom) return;
  // Non-horizontal edges, top end first; half-open in y so that a vertex
  // shared by two edges counts once.
  struct Edge {
    long long y_top, y_bottom;  // rows y_top .. y_bottom - 1
    double x_top, dxdy;
  };
  // Reused between calls: a slide draws many small polygons.
  thread_local std::vector<Edge> edges;
  edges.clear();
  edges.reserve(n);
  long long y_min = points[0].y;
  long long y_max = points[0].y;
  for (size_t i = 0; i < n; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % n];
    y_min = std::min(y_min, a.y);
    y_max = std::max(y_max, a.y);
    if (a.y == b.y) continue;
    const Point& top = a.y < b.y ? a : b;
    const Point& bottom = a.y < b.y ? b : a;
    edges.push_back({top.y, bottom.y, static_cast<double>(top.x),
                     static_cast<double>(bottom.x - top.x) / static_cast<double>(bottom.y - top.y)});
  }
  y_min = std::max<long long>(y_min, c.top);
  y_max = std::min<long long>(y_max, c.bottom);
  thread_local std::vector<double> xs;
  xs.reserve(edges.size());
  for (long long y = y_min; y <= y_max; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      if (y < e.y_top || y >= e.y_bottom) continue;
      xs.push_back(e.x_top + static_cast<double>(y - e.y_top) * e.dxdy);
    }
    // Few crossings: insertion sort.
    for (size_t i = 1; i < xs.size(); ++i) {
      const double v = xs[i];
      size_t j = i;
      for (; j > 0 && xs[j - 1] > v; --j) xs[j] = xs[j - 1];
      xs[j] = v;
    }
    // Halves away from zero, as llround, without the library call.
    auto round = [](double v) {
      return v >= 0 ? static_cast<long long>(v + 0.5) : -static_cast<long long>(0.5 - v);
    };
    for (size_t i = 0; i + 1 < xs.size(); i += 2) FillSpan(s, c, y, round(xs[i]), round(xs[i + 1]), fill);
  }
  // The edges themselves belong to the filled area, whatever outline follows.
  if (skip_edges) return;
  for (size_t i = 0; i < n; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % n];
    Walk w;
    if (!Clip(c, a.x, a.y, b.x, b.y, 0, w)) continue;
    ForEachPixel(w, [&](long long x, long long y) {
      s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)] = PatternPixel(fill, x, y);
    });
  }
}

namespace {

// The curve's x at height t, for 0 <= t <= ry.
double CurveX(long long rx, long long ry, double t) {
  if (t >= static_cast<double>(ry)) return 0;
  if (t <= 0) return static_cast<double>(rx);
  const double f = t / static_cast<double>(ry);
  return static_cast<double>(rx) * std::sqrt(1 - f * f);
}

}  // namespace

void EllipseRowRun(long long rx, long long ry, long long dy, long long& from, long long& to) {
  if (ry <= 0) {
    from = 0;
    to = std::max<long long>(rx, 0);
    return;
  }
  // Pixel x is on row dy when dy - 0.5 <= height(x) < dy + 0.5.
  const double below = static_cast<double>(dy) + 0.5;
  const double above = static_cast<double>(dy) - 0.5;
  from = below >= static_cast<double>(ry) ? 0 : static_cast<long long>(std::floor(CurveX(rx, ry, below))) + 1;
  to = above <= 0 ? rx : static_cast<long long>(std::floor(CurveX(rx, ry, above)));
  if (from > to) from = to = std::llround(CurveX(rx, ry, static_cast<double>(dy)));
}

long long EllipseHalfWidth(long long rx, long long ry, long long dy) {
  if (ry <= 0) return std::max<long long>(rx, 0);
  return std::llround(CurveX(rx, ry, static_cast<double>(dy)));
}

}  // namespace bgi::raster
