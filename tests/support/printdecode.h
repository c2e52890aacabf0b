// Printer output read back into dots: a small ESC/P and PCL interpreter for
// the tests of the printer-driver kit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Bitmap {
  int width = 0;
  int height = 0;
  int stride = 0;                  // 0: width
  std::vector<std::uint8_t> dots;  // 0 or 1, rows of `stride` (or width) dots
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dots[static_cast<size_t>(y) * Stride() + x];
  }
  int Stride() const { return stride ? stride : width; }
  void Set(int x, int y);  // grows the bitmap as needed
  int Count() const;
};

struct Decoded {
  Bitmap bitmap;
  std::string error;  // empty when every byte was understood
  int form_feeds = 0;
  bool reset_at_end = false;  // ESC @ (ESC/P) or ESC E (PCL) as the last command
  std::vector<int> modes;     // ESC/P: bit-image modes used; PCL: resolution
};

// ESC/P with bit images (ESC * m n1 n2): m 0..7 are 8-pin modes, 32..40
// 24-pin ones. Line feeds move by the line spacing (ESC 3, ESC +, ESC A,
// ESC 2) converted to dots at `ydpi`; `pins24` chooses the 24-pin
// meaning of ESC 3 (n/180 inch instead of n/216).
Decoded DecodeEscp(const std::string& bytes, int ydpi, bool pins24);

// PCL 5 raster graphics: ESC * t # R, ESC * p # X / # Y (PCL units of 1/300
// inch), ESC * r # S, ESC * r # A, ESC * b # M (modes 0 and 2), ESC * b # W,
// ESC * r B / C, ESC E, ESC & l # O. Dots are placed at the raster's
// resolution, the page origin at (0, 0).
Decoded DecodePcl(const std::string& bytes);

// The screen as the kit prints it: dot set where the pixel is not `paper`;
// landscape turned a quarter turn clockwise; scaled by the kit's rule; cut
// to max_cols / max_rows (0: no limit).
Bitmap Expected(const std::vector<std::uint8_t>& screen, int w, int h, bool landscape, int xscale, int yscale,
                int max_cols = 0, int max_rows = 0, int paper = 0);
// The part of `b` at (x0, y0) of the given size.
Bitmap Crop(const Bitmap& b, int x0, int y0, int w, int h);
// Number of dots that differ (over the larger extent).
int Differences(const Bitmap& a, const Bitmap& b);

}  // namespace testsupport
