#include "tests/support/printdecode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace testsupport {

void Bitmap::Set(int x, int y) {
  if (x < 0 || y < 0) return;
  if (x >= Stride()) {
    // A wider row: lay the rows out again, with room to spare.
    const int old = Stride(), w = std::max(x + 1, old * 2);
    std::vector<std::uint8_t> grown(static_cast<size_t>(w) * height);
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < old; ++c) grown[static_cast<size_t>(r) * w + c] = dots[static_cast<size_t>(r) * old + c];
    dots.swap(grown);
    stride = w;
  }
  if (y >= height) {
    height = y + 1;
    dots.resize(static_cast<size_t>(Stride()) * height);
  }
  width = std::max(width, x + 1);
  dots[static_cast<size_t>(y) * Stride() + x] = 1;
}

int Bitmap::Count() const {
  int n = 0;
  for (auto d : dots) n += d;
  return n;
}

Decoded DecodeEscp(const std::string& s, int ydpi, bool pins24) {
  Decoded out;
  double spacing = 1.0 / 6;  // inches
  double y = 0;
  int x = 0;
  size_t i = 0;
  auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : -1; };
  bool last_reset = false;
  while (i < s.size() && out.error.empty()) {
    const int c = byte(i);
    last_reset = false;
    if (c == '\r') {
      x = 0;
      ++i;
    } else if (c == '\n') {
      y += spacing * ydpi;
      ++i;
    } else if (c == '\f') {
      ++out.form_feeds;
      ++i;
    } else if (c == 27) {
      const int cmd = byte(i + 1);
      if (cmd == '@') {
        spacing = 1.0 / 6;
        last_reset = true;
        i += 2;
      } else if (cmd == '2') {
        spacing = 1.0 / 6;
        i += 2;
      } else if (cmd == 'U' || cmd == '3' || cmd == '+' || cmd == 'A') {
        const int n = byte(i + 2);
        if (n < 0) {
          out.error = "truncated ESC " + std::string(1, static_cast<char>(cmd));
          break;
        }
        if (cmd == '3') spacing = n / (pins24 ? 180.0 : 216.0);
        if (cmd == '+') spacing = n / 360.0;
        if (cmd == 'A') spacing = n / (pins24 ? 60.0 : 72.0);
        i += 3;
      } else if (cmd == '*') {
        const int m = byte(i + 2), n = byte(i + 3) + 256 * byte(i + 4);
        if (m < 0 || byte(i + 4) < 0) {
          out.error = "truncated ESC *";
          break;
        }
        const int bytes_per_col = m >= 32 ? 3 : 1;
        const size_t data = i + 5;
        if (data + static_cast<size_t>(n) * bytes_per_col > s.size()) {
          out.error = "bit image runs past the end";
          break;
        }
        out.modes.push_back(m);
        const int top = static_cast<int>(y + 0.5);
        for (int col = 0; col < n; ++col)
          for (int b = 0; b < bytes_per_col; ++b) {
            const int v = static_cast<unsigned char>(s[data + static_cast<size_t>(col) * bytes_per_col + b]);
            for (int bit = 0; bit < 8; ++bit)
              if (v & (0x80 >> bit)) out.bitmap.Set(x + col, top + b * 8 + bit);
          }
        x += n;
        i = data + static_cast<size_t>(n) * bytes_per_col;
      } else {
        out.error = "unknown command ESC " + std::to_string(cmd);
      }
    } else {
      out.error = "unexpected byte " + std::to_string(c);
    }
  }
  out.reset_at_end = last_reset;
  return out;
}

namespace {

// One parameterised PCL command: ESC, parameterised and group characters,
// then value/parameter pairs; a lower-case parameter character continues.
struct PclCommand {
  char family = 0, group = 0;
  long value = 0;
  char param = 0;  // upper case
};

}  // namespace

Decoded DecodePcl(const std::string& s) {
  Decoded out;
  int dpi = 75;
  int cursor_x = 0, cursor_y = 0;  // PCL units
  int mode = 0;
  bool raster = false;
  int raster_x = 0, raster_row = 0;  // dots
  size_t i = 0;
  bool last_reset = false;
  while (i < s.size() && out.error.empty()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    last_reset = false;
    if (c == '\f') {
      ++out.form_feeds;
      ++i;
      continue;
    }
    if (c != 27) {
      out.error = "unexpected byte " + std::to_string(c);
      break;
    }
    if (i + 1 < s.size() && s[i + 1] == 'E') {
      last_reset = true;
      dpi = 75;
      mode = 0;
      raster = false;
      i += 2;
      continue;
    }
    if (i + 2 >= s.size()) {
      out.error = "truncated escape";
      break;
    }
    const char family = s[i + 1], group = s[i + 2];
    i += 3;
    for (;;) {
      size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '+' || s[j] == '-')) ++j;
      if (j >= s.size()) {
        out.error = "command without a parameter character";
        break;
      }
      const long value = j > i ? std::strtol(s.substr(i, j - i).c_str(), nullptr, 10) : 0;
      const char p = s[j];
      const char param = static_cast<char>(std::toupper(static_cast<unsigned char>(p)));
      i = j + 1;
      const std::string key = std::string() + family + group + param;
      if (key == "*tR") {
        dpi = static_cast<int>(value);
        out.modes.push_back(dpi);
      } else if (key == "*pX") {
        cursor_x = static_cast<int>(value);
      } else if (key == "*pY") {
        cursor_y = static_cast<int>(value);
      } else if (key == "*rS" || key == "&lO") {
      } else if (key == "*bM") {
        mode = static_cast<int>(value);
        if (mode != 0 && mode != 2) out.error = "compression mode " + std::to_string(mode);
      } else if (key == "*rA") {
        raster = true;
        raster_x = cursor_x * dpi / 300;
        raster_row = cursor_y * dpi / 300;
      } else if (key == "*rB" || key == "*rC") {
        raster = false;
      } else if (key == "*bW") {
        if (i + static_cast<size_t>(value) > s.size()) {
          out.error = "row runs past the end";
          break;
        }
        if (!raster) {
          out.error = "raster row outside raster graphics";
          break;
        }
        std::vector<unsigned char> row;
        const std::string data = s.substr(i, static_cast<size_t>(value));
        i += static_cast<size_t>(value);
        if (mode == 0) {
          row.assign(data.begin(), data.end());
        } else {
          for (size_t k = 0; k < data.size();) {
            const int n = static_cast<signed char>(data[k++]);
            if (n >= 0) {
              for (int m = 0; m <= n && k < data.size(); ++m) row.push_back(static_cast<unsigned char>(data[k++]));
            } else if (n != -128) {
              if (k >= data.size()) break;
              for (int m = 0; m < 1 - n; ++m) row.push_back(static_cast<unsigned char>(data[k]));
              ++k;
            }
          }
        }
        for (size_t b = 0; b < row.size(); ++b)
          for (int bit = 0; bit < 8; ++bit)
            if (row[b] & (0x80 >> bit)) out.bitmap.Set(raster_x + static_cast<int>(b) * 8 + bit, raster_row);
        ++raster_row;
      } else {
        out.error = "unknown command ESC " + key;
        break;
      }
      if (!std::islower(static_cast<unsigned char>(p))) break;
    }
  }
  out.reset_at_end = last_reset;
  return out;
}

namespace {
// First screen pixel of dot d; the last dot reaches the last pixel.
int First(int d, int scale, int pixels) {
  return std::min(pixels - 1, static_cast<int>(static_cast<long>(d) * 1000 / scale));
}
}  // namespace

Bitmap Expected(const std::vector<std::uint8_t>& screen, int w, int h, bool landscape, int xscale, int yscale,
                int max_cols, int max_rows, int paper) {
  const int along = landscape ? h : w, across = landscape ? w : h;
  const int sa = landscape ? yscale : xscale, sc = landscape ? xscale : yscale;
  int cols = std::max(1, static_cast<int>(static_cast<long>(along) * sa / 1000));
  int rows = std::max(1, static_cast<int>(static_cast<long>(across) * sc / 1000));
  const int all_cols = cols, all_rows = rows;
  if (max_cols) cols = std::min(cols, max_cols);
  if (max_rows) rows = std::min(rows, max_rows);
  Bitmap b;
  b.width = cols;
  b.height = rows;
  b.dots.assign(static_cast<size_t>(cols) * rows, 0);
  for (int r = 0; r < rows; ++r) {
    const int s0 = First(r, sc, across), s1 = r + 1 == all_rows ? across : std::max(s0 + 1, First(r + 1, sc, across));
    for (int c = 0; c < cols; ++c) {
      const int t0 = First(c, sa, along), t1 = c + 1 == all_cols ? along : std::max(t0 + 1, First(c + 1, sa, along));
      bool on = false;
      for (int s = s0; s < s1 && !on; ++s)
        for (int t = t0; t < t1 && !on; ++t) {
          // Landscape: paper row s is screen column s, paper column t runs
          // up from the bottom row.
          const int x = landscape ? s : t, y = landscape ? h - 1 - t : s;
          on = screen[static_cast<size_t>(y) * w + x] != paper;
        }
      b.dots[static_cast<size_t>(r) * cols + c] = on;
    }
  }
  return b;
}

Bitmap Crop(const Bitmap& b, int x0, int y0, int w, int h) {
  Bitmap out;
  out.width = w;
  out.height = h;
  out.dots.assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.dots[static_cast<size_t>(y) * w + x] = b.At(x0 + x, y0 + y);
  return out;
}

int Differences(const Bitmap& a, const Bitmap& b) {
  int n = 0;
  for (int y = 0; y < std::max(a.height, b.height); ++y)
    for (int x = 0; x < std::max(a.width, b.width); ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

}  // namespace testsupport
