// Reading slide files (.SLD): header and drawing records.
//
// One reader serves the renderer, the DXF and HPGL converters and the format
// conversion. It streams from an open file, one record at a time, and never
// reads past the data it was given.
//
// Layout (offsets from the slide's first byte):
//   0  17  identification text          (not examined)
//   17  1  type byte                    (not examined)
//   18  1  level: 1 old format, 2 new format
//   19  2  High_x_dot
//   21  2  High_y_dot
//   new format (level 2, and any level other than 1):
//     23  4  aspect ratio x 10,000,000 (always low byte first)
//     27  2  hardware fill
//     29  2  test number 0x1234; stored 12 34 means every other 16-bit
//            value, and every record head, is high byte first
//     31     first record
//   old format (level 1), always low byte first:
//     23  8  aspect ratio, IEEE double
//     31  2  hardware fill
//     33  1  filler
//     34     first record
//
// Records begin with a 16-bit head whose high byte is the kind:
//   0xFB offset vector (5 bytes), 0xFC end (2), 0xFD solid fill (6 each),
//   0xFE common-endpoint vector (3), 0xFF colour (2), anything else a vector
//   of four 16-bit words (8).
//
// Solid fills: an opening fill record (x = vertex count, y negative), the
// vertex records, then a closing fill record with a negative y. Real slides
// often carry a wrong count in the opening record, so the count is not
// trusted: the fill ends at the first fill record after the opening one whose
// y is negative, or before the first record that is not a fill record. At
// most kMaxFillVertices are kept; further vertices are read and dropped.
//
// Defined results for bad data: a slide that ends inside its header reads as
// an empty slide (header_complete() false); data that ends inside a record or
// without an end record ends the drawing as if an end record stood there
// (truncated() true); a fill without any vertex yields a fill of 0 vertices.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace slide {

inline constexpr int kMaxFillVertices = 10;
inline constexpr int kNewHeaderSize = 31;
inline constexpr int kOldHeaderSize = 34;
inline constexpr double kAspectScale = 10000000.0;
// The first 17 bytes of every slide file: "AutoCAD Slide" CR LF ^Z NUL.
inline constexpr std::string_view kSlideIdentification{"AutoCAD Slide\r\n\x1a\0", 17};

enum RecordKindByte : std::uint8_t {
  kOffsetVectorKind = 0xFB,
  kEndKind = 0xFC,
  kSolidFillKind = 0xFD,
  kCommonEndpointKind = 0xFE,
  kColourKind = 0xFF,
};

struct SlideHeader {
  std::uint8_t level = 0;
  std::int16_t High_x_dot = 0;
  std::int16_t High_y_dot = 0;
  double aspect = 0.0;            // width-to-height ratio of the slide's screen
  std::int32_t aspect_raw = 0;    // new format: the stored 32-bit field
  bool high_byte_first = false;   // new format with test number stored 12 34
  bool old_format() const { return level == 1; }
  int size() const { return old_format() ? kOldHeaderSize : kNewHeaderSize; }
};

struct SlidePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const SlidePoint&, const SlidePoint&) = default;
};

enum class RecordKind { Vector, OffsetVector, CommonEndpoint, SolidFill, Colour, End };

struct SlideRecord {
  RecordKind kind = RecordKind::End;
  SlidePoint from, to;  // the three vector kinds: a line from `from` to `to`
  int colour = 0;       // Colour: 0..255
  int vertex_count = 0; // SolidFill: vertices kept, 0..kMaxFillVertices
  std::array<SlidePoint, kMaxFillVertices> vertices{};
};

// Buffered byte source over a stdio stream, starting at its current position.
class SlideStream {
 public:
  // `limit`: most bytes to read from the start (-1: up to the end of file).
  explicit SlideStream(std::FILE* f, long long limit = -1);
  // Next byte, or -1 at the end of the data.
  int Get() {
    if (pos_ == end_ && !Fill()) return -1;
    return buf_[pos_++];
  }
  bool Skip(int n);
  // The next `n` bytes when the buffer holds them all (nothing is consumed),
  // else nullptr: then the byte-by-byte calls take over.
  const std::uint8_t* Peek(size_t n) const { return end_ - pos_ >= n ? buf_.data() + pos_ : nullptr; }
  void Advance(size_t n) { pos_ += n; }
  // Up to `n` further bytes into `out`; the number read.
  size_t Read(std::uint8_t* out, size_t n);
  // Bytes consumed since the start.
  long long position() const { return base_ + static_cast<long long>(pos_); }
  // Continues reading at `position` bytes from the start.
  bool Seek(long long position);

 private:
  bool Fill();
  std::FILE* f_;
  long long start_;
  long long limit_;
  long long base_ = 0;  // position of buf_[0]
  std::vector<std::uint8_t> buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

class SlideReader {
 public:
  explicit SlideReader(std::FILE* f, long long limit = -1) : in_(f, limit) {}

  // Reads the header; false when the data ends inside it (then Next() gives
  // End at once).
  bool ReadHeader(SlideHeader* header);
  const SlideHeader& header() const { return header_; }
  bool header_complete() const { return header_ok_; }
  // The header's bytes as stored (header().size() of them once complete;
  // fewer when the data ended inside the header).
  const std::uint8_t* raw_header() const { return raw_header_.data(); }
  int raw_header_size() const { return raw_header_size_; }

  // From now on every record byte read is also appended to `sink`, with each
  // 16-bit value and record head re-encoded low byte first (bytes of a value
  // cut off by the end of the data are appended as stored). Format
  // conversion uses it to rewrite a high-byte-first slide. nullptr stops it.
  void set_low_byte_first_sink(std::vector<std::uint8_t>* sink) { sink_ = sink; }
  // Raw bytes after the records read so far (after End: whatever follows the
  // end record). REQUIRES: Next() returned End.
  size_t ReadRest(std::uint8_t* out, size_t n) { return in_.Read(out, n); }

  // The next record, with the current point advanced by the slide's rules.
  // After End every call gives End again.
  const SlideRecord& Next();
  bool truncated() const { return truncated_; }
  SlidePoint current() const { return current_; }

  // Position of the next record, for reading the records again.
  long long position() const { return in_.position() - (pending_ ? 2 : 0); }
  // Reads again from a position that position() returned; the current point
  // goes back to (0, 0).
  bool Rewind(long long position);

 private:
  [[gnu::always_inline]] int Byte() {
    int c = in_.Get();
    if (sink_ && c >= 0) sink_->push_back(static_cast<std::uint8_t>(c));
    return c;
  }
  [[gnu::always_inline]] bool Word(std::int16_t* value);
  [[gnu::always_inline]] bool Head(std::uint8_t* low, std::uint8_t* kind);
  bool NextInBuffer();
  const SlideRecord& Finish(bool truncated);
  void ReadFill();

  SlideStream in_;
  SlideHeader header_;
  std::array<std::uint8_t, kOldHeaderSize> raw_header_{};
  int raw_header_size_ = 0;
  std::vector<std::uint8_t>* sink_ = nullptr;
  bool header_ok_ = false;
  bool ended_ = false;
  bool truncated_ = false;
  SlidePoint current_;
  SlideRecord rec_;
  // A record head read while looking for the end of a solid fill.
  bool pending_ = false;
  std::uint8_t pending_low_ = 0, pending_kind_ = 0;
};

}  // namespace slide
