// HP PCL 5 raster graphics: rows of ESC * b # W, compressed with PackBits
// (mode 2), trailing blank bytes left off.
#include "platform/printkit/encoders.h"

namespace printkit {

// Sends each raster row as packed bits, cut after its last non-blank byte and compressed by
// PackBits. Two to 128 equal bytes become 257 minus the count, then the byte; other stretches
// become their length minus one, then the bytes. AA AA AA 01 02 thus gives FE AA 01 01 02. Empty
// input gives empty output.
void PackBits(const std::uint8_t* data, std::size_t n, std::vector<std::uint8_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next run of two or more.
    std::size_t j = i;
    while (j < n && j - i < 128 && !(j + 1 < n && data[j + 1] == data[j])) ++j;
    if (j == i) j = i + 1;
    out.push_back(static_cast<std::uint8_t>(j - i - 1));
    out.insert(out.end(), data + i, data + j);
    i = j;
  }
}

JobResult Print_pcl(Job& job) {
  const Device& d = job.device;
  PaperRaster& raster = job.raster;
  Output& out = job.out;
  const int cols = raster.cols();
  const std::size_t row_bytes = static_cast<std::size_t>(cols + 7) / 8;
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(cols));
  std::vector<std::uint8_t> packed(row_bytes), coded;
  out.Put(d.init);
  // Cursor positions are in PCL units of 1/300 inch.
  out.Put("\x1b*t");
  out.Number(d.xdpi);
  out.Put("R\x1b*p");
  // Multiplying first keeps the precision: 90 dots at 180 dpi give 150 units. The divisor is
  // nonzero because decoding refuses a zero resolution.
  out.Number(static_cast<long>(d.left_dots) * 300 / d.xdpi);
  out.Put("x");
  out.Number(static_cast<long>(d.top_dots) * 300 / d.ydpi);
  out.Put("Y\x1b*r");
  out.Number(cols);
  out.Put("S\x1b*b2M\x1b*r1A");
  JobResult result = JobResult::kOk;
  constexpr int kRowsPerPass = 32;
  for (int r = 0; r < raster.rows(); ++r) {
    raster.Row(r, dots.data());
    std::fill(packed.begin(), packed.end(), 0);
    for (int c = 0; c < cols; ++c)
      if (dots[c]) packed[c >> 3] |= static_cast<std::uint8_t>(0x80 >> (c & 7));
    // A blank row ends with used at 0 and is still sent, as a row of 0 bytes, so that the paper
    // position moves on.
    std::size_t used = row_bytes;
    while (used > 0 && packed[used - 1] == 0) --used;
    PackBits(packed.data(), used, coded);
    out.Put("\x1b*b");
    out.Number(static_cast<long>(coded.size()));
    out.Put("W");
    out.Put(coded.data(), coded.size());
    // The last row also ends a pass: 100 rows report after 32, 64, 96 and 100.
    if ((r + 1) % kRowsPerPass == 0 || r + 1 == raster.rows()) {
      if (!job.pass_done()) {
        if (out.failed()) return JobResult::kWriteError;
        result = JobResult::kAborted;
        break;
      }
    }
  }
  // An aborted page comes here too, so raster mode is ended before the finish sequence.
  out.Put("\x1b*rB");
  out.Put(d.finish);
  if (!out.Flush()) return JobResult::kWriteError;
  return result;
}

}  // namespace printkit
