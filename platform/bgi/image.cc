// getimage / putimage: a 4-byte header (width, height as 16-bit
// little-endian words) and one byte per pixel, row by row.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/bgi/state.h"

namespace bgi {
namespace {

using internal::S;

constexpr long long kMaxSide = 65535;

void Normalise(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  const long long w = std::llabs(static_cast<long long>(right) - left) + 1;
  const long long h = std::llabs(static_cast<long long>(bottom) - top) + 1;
  if (w > kMaxSide || h > kMaxSide) {
    S().error = grError;
    return 0;
  }
  // Rounded up to a multiple of 4, which also keeps it off 0xFFFF.
  return static_cast<unsigned>((4 + w * h + 3) & ~3LL);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  Normalise(left, top, right, bottom);
  const long long w = static_cast<long long>(right) - left + 1;
  const long long h = static_cast<long long>(bottom) - top + 1;
  if (w > kMaxSide || h > kMaxSide) {
    S().error = grError;
    return;
  }
  auto* out = static_cast<uint8_t*>(bitmap);
  out[0] = static_cast<uint8_t>(w & 0xFF);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h & 0xFF);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* pixels = out + 4;
  std::memset(pixels, 0, static_cast<size_t>(w * h));
  if (!internal::Ready()) return;
  const dospc::PC& pc = dospc::Machine();
  const viewporttype& vp = S().viewport;
  const uint8_t* fb = pc.Framebuffer();
  for (long long y = 0; y < h; ++y) {
    const long long sy = vp.top + top + y;
    if (sy < 0 || sy >= pc.Height()) continue;
    for (long long x = 0; x < w; ++x) {
      const long long sx = vp.left + left + x;
      if (sx < 0 || sx >= pc.Width()) continue;
      pixels[y * w + x] = fb[sy * pc.Width() + sx];
    }
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!internal::Ready()) return;
  const auto* in = static_cast<const uint8_t*>(bitmap);
  const long long w = in[0] | (in[1] << 8);
  const long long h = in[2] | (in[3] << 8);
  const uint8_t* pixels = in + 4;
  const raster::Surface surf = internal::Surface();
  const raster::ClipRect clip = internal::Clip();
  const viewporttype& vp = S().viewport;
  const uint8_t mask = internal::MaskColor(0xFF);
  const long long x0 = static_cast<long long>(vp.left) + left;
  const long long y0 = static_cast<long long>(vp.top) + top;
  const long long xa = std::max<long long>(x0, clip.left);
  const long long xb = std::min<long long>(x0 + w - 1, clip.right);
  const long long ya = std::max<long long>(y0, clip.top);
  const long long yb = std::min<long long>(y0 + h - 1, clip.bottom);
  for (long long y = ya; y <= yb; ++y) {
    const uint8_t* src = pixels + (y - y0) * w + (xa - x0);
    uint8_t* dst = surf.pixels + static_cast<size_t>(y) * surf.width + static_cast<size_t>(xa);
    const long long n = xb - xa + 1;
    for (long long i = 0; i < n; ++i) {
      switch (op) {
        case XOR_PUT: dst[i] ^= src[i]; break;
        case OR_PUT: dst[i] |= src[i]; break;
        case AND_PUT: dst[i] &= src[i]; break;
        case NOT_PUT: dst[i] = static_cast<uint8_t>(~src[i] & mask); break;
        default: dst[i] = src[i]; break;
      }
    }
  }
  dospc::Machine().Touch();
}

}  // namespace bgi
