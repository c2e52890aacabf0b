// The slide-to-DXF and slide-to-HPGL conversions: the writers, each a
// conversion object of its own that holds all its state (so conversions can
// run one after the other in a process and be driven without the program
// record), and the steps the two operations share: finding and opening
// their files, and turning scaled coordinates into integers.
#pragma once

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "common/core/counter.h"
#include "common/core/outbuf.h"
#include "platform/dos/dosfs.h"
#include "slide/error.h"
#include "slide/slidefile.h"

namespace slide {

// Truncation toward zero as the converters write their integers. A value
// beyond the 32-bit range (a slide with an absurd aspect ratio) gives the
// nearest 32-bit value and NaN gives 0, where a bare cast would be undefined.
template <typename Real>
inline std::int32_t TruncToInt32(Real v) {
  if (v > Real(-2147483649.0) && v < Real(2147483648.0)) return static_cast<std::int32_t>(v);
  if (std::isnan(v)) return 0;
  return v > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// The decimal text of x and of trunc(y x scale) for every 16-bit
// coordinate, worked out once per conversion: copying a prepared text is
// several times cheaper than the multiplication, checks and formatting per
// point. Entries are 8 bytes, up to 7 characters and their number in the
// last byte; they are stored whole and the cursor advanced by the number.
class CoordinateText {
 public:
  explicit CoordinateText(double y_scale);
  // REQUIRES room for 12 bytes at `p`.
  char* X(char* p, std::int16_t x) const { return Put(p, x_.get(), x); }
  char* Y(char* p, std::int16_t y) const {
    if (!y_) return outbuf::Int(p, TruncToInt32(y * y_scale_));
    return Put(p, y_.get(), y);
  }

 private:
  static char* Put(char* p, const std::uint64_t* table, std::int16_t v) {
    const std::uint64_t e = table[static_cast<std::uint16_t>(v)];
    std::memcpy(p, &e, 8);
    return p + (e >> 56);
  }
  // False when a value needs more than 7 characters.
  template <typename F>
  static bool Fill(std::uint64_t* table, F value_of);

  double y_scale_;
  std::unique_ptr<std::uint64_t[]> x_, y_;  // y_ null: a scale too large for 7 characters
};

template <typename F>
bool CoordinateText::Fill(std::uint64_t* table, F value_of) {
  for (int v = -32768; v <= 32767; ++v) {
    char text[16] = {};
    const auto n = static_cast<std::uint64_t>(outbuf::Int(text, value_of(v)) - text);
    if (n > 7) return false;
    std::uint64_t e = 0;
    for (std::uint64_t i = 0; i < n; ++i) e |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    table[static_cast<std::uint16_t>(v)] = e | n << 56;
  }
  return true;
}

inline CoordinateText::CoordinateText(double y_scale)
    : y_scale_(y_scale), x_(new std::uint64_t[1 << 16]), y_(new std::uint64_t[1 << 16]) {
  static_assert(std::endian::native == std::endian::little, "entries are laid out low byte first");
  Fill(x_.get(), [](int v) { return v; });
  if (!Fill(y_.get(), [y_scale](int v) { return TruncToInt32(v * y_scale); })) y_.reset();
}

// The factor the converters multiply each y by: the height of one of the
// slide's pixels in units of its width, High_x_dot / (High_y_dot x aspect).
// The header's aspect ratio is that of the whole screen (for real slides it
// equals High_x_dot / High_y_dot), so square pixels give 1 and the drawing
// keeps the proportions it had on screen. A header without a usable ratio
// or extent (0, negative, not finite) gives 1.
inline double PixelHeight(const SlideHeader& h) {
  const double aspect = h.aspect;
  if (!std::isfinite(aspect) || aspect <= 0.0 || h.High_x_dot <= 0 || h.High_y_dot <= 0) return 1.0;
  const double k = static_cast<double>(h.High_x_dot) / (static_cast<double>(h.High_y_dot) * aspect);
  return std::isfinite(k) && k > 0.0 ? k : 1.0;
}

// Writes the DXF of the slide `reader` stands at the start of (its header,
// then its records) into `out`, as text or binary DXF. `lines`, when not
// null, is told every line of the drawing written. A slide cut short ends
// the drawing there; a failed write of `out` stops it early.
void WriteDxf(SlideReader& reader, OutBuf& out, bool binary, ConsoleCounter* lines);

struct HpglOptions {
  bool end_point = false;  // draw from the nearer end, lift the pen only for gaps
  bool pen_order = false;  // all lines of one pen before the next, a pass per pen
};
// Writes the HPGL of the slide `reader` stands at the start of into `out`;
// `commands`, when not null, is told every command written. Pen Order
// rewinds the reader to its first record once per pass.
void WriteHpgl(SlideReader& reader, OutBuf& out, HpglOptions options, ConsoleCounter* commands);

struct ConversionFiles {
  dos::File slide;  // open for binary reading
  // The output, built beside its target and renamed over it when complete:
  // a failure or an interrupt leaves an existing output as it was.
  std::unique_ptr<dos::ReplaceFile> output;
  std::FILE* stream = nullptr;  // the output's stream for an OutBuf, which takes it over
};

// Checks the argument count (error 3), opens the slide (TMPSLD$$.SLD for a
// library entry, else argument 2 as .SLD; error 5, error 25 when it is no
// slide), names the output in the current directory after the slide
// (`*output_path` = bare name + `extension`), asks before replacing it and
// creates it beside it (`create_error`, also for a name that is a link or a
// directory). Declining ends a command-line run with status 2; in menu mode
// it returns false and the operation returns.
bool OpenConversion(const char* extension, std::string* output_path, ErrorCode create_error, ConversionFiles* files);

// Closes `out` and puts the output in place; error 24 naming `path` when a
// write failed (the old output, if any, stays as it was).
void FinishConversion(ConversionFiles& files, OutBuf& out, const std::string& path);

}  // namespace slide
