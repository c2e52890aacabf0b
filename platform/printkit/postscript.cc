// PostScript level 2: the picture as one 1-bit image, a sample per screen
// pixel, scaled on the page to the size the scale factors give. The data
// are hexadecimal rows read by a procedure, so the image takes exactly
// what is there and nothing after it is mistaken for data.
#include <cstdio>

#include "platform/printkit/encoders.h"

namespace printkit {

namespace {
std::string Points(long dots, int dpi) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(dots) * 72.0 / dpi);
  return text;
}
}  // namespace

JobResult Print_postscript(Job& job) {
  const Device& d = job.device;
  PaperRaster& raster = job.raster;
  Output& out = job.out;
  const int cols = raster.cols(), rows = raster.rows();
  const std::size_t row_bytes = static_cast<std::size_t>(cols + 7) / 8;
  const std::string page_w = Points(d.width_dots, d.xdpi), page_h = Points(d.page_dots, d.ydpi);
  out.Put(d.init);
  out.Put("%!PS-Adobe-3.0\n%%Creator: printkit\n%%LanguageLevel: 2\n%%BoundingBox: 0 0 ");
  out.Number(static_cast<long>(d.width_dots) * 72 / d.xdpi);
  out.Put(" ");
  out.Number(static_cast<long>(d.page_dots) * 72 / d.ydpi);
  out.Put("\n%%Pages: 1\n%%EndComments\n%%BeginSetup\n<< /PageSize [" + page_w + " " + page_h +
          "] >> setpagedevice\n%%EndSetup\n%%Page: 1 1\nsave\n/pkrow ");
  out.Number(static_cast<long>(row_bytes));
  out.Put(" string def\n");
  // Top-left corner at the margins.
  out.Put(Points(d.left_dots, d.xdpi) + " " + page_h + " " + Points(d.top_dots + job.height_dots, d.ydpi) +
          " sub translate\n");
  out.Put(Points(job.width_dots, d.xdpi) + " " + Points(job.height_dots, d.ydpi) + " scale\n");
  out.Put("<< /ImageType 1 /Width ");
  out.Number(cols);
  out.Put(" /Height ");
  out.Number(rows);
  out.Put(" /BitsPerComponent 1 /Decode [1 0] /ImageMatrix [");
  out.Number(cols);
  out.Put(" 0 0 -");
  out.Number(rows);
  out.Put(" 0 ");
  out.Number(rows);
  out.Put("]\n   /DataSource { currentfile pkrow readhexstring pop } >> image\n");
  static const char kHex[] = "0123456789abcdef";
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(cols)), packed(row_bytes);
  JobResult result = JobResult::kOk;
  constexpr int kRowsPerPass = 16;
  for (int r = 0; r < rows; ++r) {
    // After an abort the rest of the image is sent blank, so the page
    // still ends properly.
    if (result == JobResult::kOk) {
      raster.Row(r, dots.data());
    } else {
      std::fill(dots.begin(), dots.end(), 0);
    }
    std::fill(packed.begin(), packed.end(), 0);
    for (int c = 0; c < cols; ++c)
      if (dots[c]) packed[c >> 3] |= static_cast<std::uint8_t>(0x80 >> (c & 7));
    for (std::size_t i = 0; i < row_bytes; ++i) {
      out.Byte(kHex[packed[i] >> 4]);
      out.Byte(kHex[packed[i] & 15]);
      if (i % 36 == 35 && i + 1 < row_bytes) out.Byte('\n');
    }
    out.Byte('\n');
    if (result == JobResult::kOk && ((r + 1) % kRowsPerPass == 0 || r + 1 == rows)) {
      if (!job.pass_done()) {
        if (out.failed()) return JobResult::kWriteError;
        result = JobResult::kAborted;
      }
    }
  }
  out.Put("restore\nshowpage\n%%Trailer\n%%EOF\n");
  out.Put(d.finish);
  if (!out.Flush()) return JobResult::kWriteError;
  return result;
}

}  // namespace printkit
