// Epson ESC/P bit images: one pass of 8 or 24 pins is one ESC * m n1 n2
// line of columns, top pin in the high bit of the column's first byte.
#include <algorithm>

#include "platform/printkit/encoders.h"

namespace printkit {

JobResult Print_escp(Job& job) {
  const Device& d = job.device;
  PaperRaster& raster = job.raster;
  const int pins = d.pins == 24 ? 24 : 8;
  const int bytes_per_col = pins / 8;
  const int cols = raster.cols();
  const int left = d.left_dots;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(pins) * cols);
  std::vector<std::uint8_t> band(static_cast<std::size_t>(bytes_per_col) * cols);
  job.out.Put(d.init);
  JobResult result = JobResult::kOk;
  for (int top = 0; top < raster.rows(); top += pins) {
    for (int i = 0; i < pins; ++i) raster.Row(top + i, rows.data() + static_cast<std::size_t>(i) * cols);
    std::fill(band.begin(), band.end(), 0);
    int used = 0;  // columns up to the last with a dot
    for (int i = 0; i < pins; ++i) {
      const std::uint8_t* row = rows.data() + static_cast<std::size_t>(i) * cols;
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
      std::uint8_t* out = band.data() + i / 8;
      for (int c = 0; c < cols; ++c)
        if (row[c]) {
          out[c * bytes_per_col] |= bit;
          used = std::max(used, c + 1);
        }
    }
    if (used > 0) {
      const int n = left + used;
      job.out.Byte(27);
      job.out.Byte('*');
      job.out.Byte(d.esc_mode);
      job.out.Byte(n & 0xFF);
      job.out.Byte(n >> 8);
      for (int i = 0; i < left * bytes_per_col; ++i) job.out.Byte(0);
      job.out.Put(band.data(), static_cast<std::size_t>(used) * bytes_per_col);
    }
    job.out.Put(d.band_end);
    if (!job.pass_done()) {
      if (job.out.failed()) return JobResult::kWriteError;
      result = JobResult::kAborted;
      break;
    }
  }
  // Also after an abort: the paper is ejected and the printer reset.
  job.out.Put(d.finish);
  if (!job.out.Flush()) return JobResult::kWriteError;
  return result;
}

}  // namespace printkit
