// The picture as the paper sees it: dot rows in paper order, read from the
// screen through getpixel as they are asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace printkit {

// Dots along one axis for `pixels` screen pixels at `scale` thousandths: dot
// d stands for pixels [First(d), End(d)) - one pixel when enlarging; when
// reducing, every pixel in its span, so that thin lines are never dropped.
class AxisMap {
 public:
  AxisMap(int pixels, int scale);
  int dots() const { return dots_; }
  int First(int d) const { return first_[d]; }
  int End(int d) const { return first_[d + 1] > first_[d] ? first_[d + 1] : first_[d] + 1; }

 private:
  int dots_;
  std::vector<int> first_;
};

// Landscape turns the picture a quarter turn clockwise: paper row r is
// screen column r, paper column c runs up the screen from its bottom row.
class PaperRaster {
 public:
  // pixel(x, y): true when the screen pixel prints as a dot.
  using PixelFn = std::function<bool(int x, int y)>;

  // max_cols, max_rows: the device's limits (longer rows and extra rows are
  // cut); 0 for none.
  PaperRaster(int screen_w, int screen_h, bool landscape, int xscale, int yscale, int max_cols, int max_rows,
              PixelFn pixel);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // Dots of paper row r, 0 or 1 each, cols() of them. Rows are asked for in
  // increasing order; a row past rows() is blank.
  void Row(int r, std::uint8_t* out);
  // Screen lines (rows in portrait, columns in landscape) read so far, and
  // their total.
  int lines_read() const { return lines_read_; }
  int lines_total() const { return lines_total_; }

 private:
  void ReadLine(int s);

  bool landscape_;
  int screen_h_;
  AxisMap along_;   // paper columns over a screen line
  AxisMap across_;  // paper rows over screen lines
  int cols_, rows_;
  PixelFn pixel_;
  std::vector<std::uint8_t> line_;  // the screen line in paper order
  std::vector<std::uint8_t> dots_;  // line_ mapped to paper columns
  int lines_read_ = 0;
  int lines_total_;
  int last_line_ = -1;
};

}  // namespace printkit
