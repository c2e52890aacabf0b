// Slide format conversion (options + and -): rewrites a slide in place
// between the new format (level 2, 31-byte header) and the old format
// (level 1, 34-byte header). The direction follows the slide's level byte.
//
// The records are the same bytes in both formats and are copied unchanged,
// except for a new-format slide written high byte first: the old format has
// no byte-order mark and is read low byte first, so its header and every
// record are re-encoded low byte first (bytes after the end record are still
// copied as they are).
//
// The converted slide is built in LANTBX.$$1 beside the slide and renamed
// over it only when complete: any failure leaves the slide as it was and no
// temporary file behind. A level byte other than 1 or 2, or a file that ends
// inside its header, is neither format and is refused (error 23).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/core/filenames.h"
#include "platform/dos/dosfs.h"
#include "slide/convert.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {
namespace {

// The scale between the two aspect-ratio encodings, held in single
// precision; products and quotients are taken in extended precision. Both
// together make 13,333,333 -> 1.3333333 -> 13,333,333.
constexpr float kAspectFactor = 10000000.0f;

constexpr size_t kBlock = 1 << 16;

struct Writer {
  std::FILE* f;
  void Bytes(const void* p, size_t n) { std::fwrite(p, 1, n, f); }
  void Byte(std::uint8_t b) { std::fputc(b, f); }
  void LE16(std::uint16_t v) {
    Byte(static_cast<std::uint8_t>(v));
    Byte(static_cast<std::uint8_t>(v >> 8));
  }
};

std::uint32_t LE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void NewToOld(const SlideHeader& h, const std::uint8_t* raw, Writer& w) {
  w.Bytes(raw, 18);
  w.Byte(1);
  w.LE16(static_cast<std::uint16_t>(h.High_x_dot));
  w.LE16(static_cast<std::uint16_t>(h.High_y_dot));
  // The aspect field is low byte first in either byte order.
  const double ratio = static_cast<double>(static_cast<long double>(LE32(raw + 23)) / kAspectFactor);
  std::uint64_t bits;
  std::memcpy(&bits, &ratio, sizeof bits);
  for (int i = 0; i < 8; ++i) w.Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  // Hardware fill, low byte first; the test number gives way to the filler.
  if (h.high_byte_first) {
    w.Byte(raw[28]);
    w.Byte(raw[27]);
  } else {
    w.Bytes(raw + 27, 2);
  }
  w.Byte(0);
}

void OldToNew(const std::uint8_t* raw, Writer& w) {
  w.Bytes(raw, 18);
  w.Byte(2);
  w.Bytes(raw + 19, 4);
  double ratio;
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | raw[23 + i];
  std::memcpy(&ratio, &bits, sizeof ratio);
  const auto scaled = static_cast<std::uint32_t>(TruncToInt32(static_cast<long double>(ratio) * kAspectFactor));
  for (int i = 0; i < 4; ++i) w.Byte(static_cast<std::uint8_t>(scaled >> (8 * i)));
  w.Bytes(raw + 31, 2);  // hardware fill
  w.Byte(0x34);          // test number 0x1234, low byte first
  w.Byte(0x12);
}

// Re-encodes the records of a high-byte-first slide low byte first, up to
// and including the end record (or the end of the data).
void ReencodeRecords(SlideReader& reader, Writer& w) {
  std::vector<std::uint8_t> sink;
  sink.reserve(kBlock + 64);
  reader.set_low_byte_first_sink(&sink);
  while (reader.Next().kind != RecordKind::End) {
    if (sink.size() >= kBlock) {
      w.Bytes(sink.data(), sink.size());
      sink.clear();
    }
  }
  w.Bytes(sink.data(), sink.size());
  reader.set_low_byte_first_sink(nullptr);
}

}  // namespace

void Change_level() {
  if (prog.argc() != 3) Error_and_out(kErrArgCount);
  const std::string slidefile = Makefname(prog.arg(2), ".SLD");
  dos::File in = OpenOrFail(slidefile, kErrOpenSlide);
  dos::ReplaceFile temp(slidefile, tmpfile1);
  if (!temp.ok()) Error_and_out(kErrOpenTemp);

  SlideReader reader(in.get());
  SlideHeader h;
  const bool complete = reader.ReadHeader(&h);
  const int level = reader.raw_header_size() > 18 ? reader.raw_header()[18] : 0;
  if (level != 1 && level != 2) Error_and_out(kErrUnknownLevel, slidefile);
  const int wanted = prog.arg(1)[0] == '+' ? 2 : 1;
  if (level == wanted) Error_and_out(kErrAlreadyFormat);
  if (!complete) Error_and_out(kErrUnknownLevel, slidefile);

  StatusMsg("Converting Slide...");
  Writer w{temp.get()};
  if (h.old_format()) {
    OldToNew(reader.raw_header(), w);
  } else {
    NewToOld(h, reader.raw_header(), w);
    if (h.high_byte_first) ReencodeRecords(reader, w);
  }
  std::vector<std::uint8_t> block(kBlock);
  size_t n;
  while ((n = reader.ReadRest(block.data(), block.size())) > 0) w.Bytes(block.data(), n);
  if (std::ferror(in.get())) Error_and_out(kErrOpenSlide, slidefile);
  in.reset();
  if (!temp.Commit(dos::Durability::kUserData)) Error_and_out(kErrWrite, slidefile);
}

}  // namespace slide
