#include "platform/printkit/raster.h"

#include <algorithm>
#include <cstring>

namespace printkit {

AxisMap::AxisMap(int pixels, int scale) {
  const long long n = static_cast<long long>(pixels) * scale / 1000;
  dots_ = static_cast<int>(std::max(1LL, n));
  first_.resize(static_cast<std::size_t>(dots_) + 1);
  for (int d = 0; d <= dots_; ++d)
    first_[d] = static_cast<int>(std::min<long long>(pixels - 1, static_cast<long long>(d) * 1000 / scale));
  // The last dot reaches the last pixel.
  first_[dots_] = pixels;
}

PaperRaster::PaperRaster(int screen_w, int screen_h, bool landscape, int xscale, int yscale, int max_cols,
                         int max_rows, PixelFn pixel)
    : landscape_(landscape),
      screen_h_(screen_h),
      along_(landscape ? screen_h : screen_w, landscape ? yscale : xscale),
      across_(landscape ? screen_w : screen_h, landscape ? xscale : yscale),
      cols_(along_.dots()),
      rows_(across_.dots()),
      pixel_(std::move(pixel)),
      lines_total_(landscape ? screen_w : screen_h) {
  if (max_cols > 0) cols_ = std::min(cols_, max_cols);
  if (max_rows > 0) rows_ = std::min(rows_, max_rows);
  line_.resize(static_cast<std::size_t>(landscape ? screen_h : screen_w));
  dots_.resize(static_cast<std::size_t>(cols_));
}

void PaperRaster::ReadLine(int s) {
  const int n = static_cast<int>(line_.size());
  if (landscape_) {
    for (int t = 0; t < n; ++t) line_[t] = pixel_(s, screen_h_ - 1 - t);
  } else {
    for (int t = 0; t < n; ++t) line_[t] = pixel_(t, s);
  }
  for (int c = 0; c < cols_; ++c) {
    std::uint8_t v = 0;
    for (int t = along_.First(c), e = along_.End(c); t < e && !v; ++t) v = line_[t];
    dots_[c] = v;
  }
  last_line_ = s;
  lines_read_ = std::max(lines_read_, s + 1);
}

void PaperRaster::Row(int r, std::uint8_t* out) {
  std::memset(out, 0, static_cast<std::size_t>(cols_));
  if (r < 0 || r >= rows_) return;
  for (int s = across_.First(r), e = across_.End(r); s < e; ++s) {
    if (s != last_line_) ReadLine(s);
    for (int c = 0; c < cols_; ++c) out[c] |= dots_[c];
  }
}

}  // namespace printkit
