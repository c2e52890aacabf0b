// The slide reader decodes most records straight from its buffer and falls
// back to byte-by-byte reading for the rest; a reader with a re-encoding sink
// reads every record the general way. Here a record of each kind, in each
// byte order, straddles the buffer's edge at each of its offsets, and both
// ways must give the records that were written, at the positions they were
// written at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "slide/slidefile.h"
#include "tools/slidegen.h"

using slide::RecordKind;
using slide::SlidePoint;
using slide::SlideReader;

namespace {

struct Reading {
  long long position = 0;
  RecordKind kind = RecordKind::End;
  SlidePoint from, to;
  int colour = 0;
  std::vector<SlidePoint> vertices;
  friend bool operator==(const Reading&, const Reading&) = default;
};

std::string Describe(const Reading& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "@%lld kind %d %d,%d-%d,%d colour %d vertices", r.position, static_cast<int>(r.kind),
                r.from.x, r.from.y, r.to.x, r.to.y, r.colour);
  std::string out = buf;
  for (const SlidePoint& v : r.vertices) out += " " + std::to_string(v.x) + "," + std::to_string(v.y);
  return out;
}

std::int16_t Add16(std::int16_t a, int b) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a + b)); }

// Writes records in the slide's byte order and, beside them, the same records
// low byte first (what the sink must receive) and the readings they must give.
class EdgeSlide {
 public:
  explicit EdgeSlide(const slidegen::Options& o)
      : high_first_(o.high_byte_first), bytes_(slidegen::SlideBuilder(o).bytes()) {}

  size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::vector<std::uint8_t>& low_first() const { return low_first_; }
  const std::vector<Reading>& readings() const { return readings_; }

  void Vector(int x1, int y1, int x2, int y2) {
    Reading& r = Begin(RecordKind::Vector);
    for (int w : {x1, y1, x2, y2}) Word(w);
    r.from = {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
    r.to = {static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
    current_ = r.from;
  }
  void OffsetVector(int dx1, int dy1, int dx2, int dy2) {
    Reading& r = Begin(RecordKind::OffsetVector);
    Head(dx1, slide::kOffsetVectorKind);
    for (int b : {dy1, dx2, dy2}) Byte(b);
    r.from = {Add16(current_.x, dx1), Add16(current_.y, dy1)};
    r.to = {Add16(current_.x, dx2), Add16(current_.y, dy2)};
    current_ = r.from;
  }
  void CommonEndpoint(int dx, int dy) {
    Reading& r = Begin(RecordKind::CommonEndpoint);
    Head(dx, slide::kCommonEndpointKind);
    Byte(dy);
    r.from = current_;
    r.to = {Add16(current_.x, dx), Add16(current_.y, dy)};
    current_ = r.to;
  }
  void Colour(int colour) {
    Begin(RecordKind::Colour).colour = colour;
    Head(colour, slide::kColourKind);
  }
  // `closed` false: no closing record, the next record ends the fill.
  void SolidFill(const std::vector<SlidePoint>& vertices, bool closed) {
    Reading& r = Begin(RecordKind::SolidFill);
    r.vertices = vertices;
    FillRecord(static_cast<int>(vertices.size()), -1);
    for (const SlidePoint& v : vertices) FillRecord(v.x, v.y);
    if (closed) FillRecord(0, -1);
  }
  void End() {
    Begin(RecordKind::End);
    Head(0, slide::kEndKind);
  }
  // Bytes after the end record.
  void Trailer(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    low_first_.insert(low_first_.end(), bytes.begin(), bytes.end());
  }

  // Records of every kind but the end, `n` bytes of them, `n` >= 2. Most of
  // a long run is one fill of many vertices (one reading, cheap to check);
  // its last hundred bytes or so are small records for the fast path.
  void Filler(size_t n) {
    static constexpr size_t kTail = 100;
    if (n >= kTail + 3 * 6) {
      const size_t vertices = (n - kTail) / 6 - 2;
      std::vector<SlidePoint> v(vertices);
      for (size_t i = 0; i < vertices; ++i) v[i] = {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i & 0x7FFF)};
      SolidFill(v, true);
      readings_.back().vertices.resize(slide::kMaxFillVertices);  // the rest are read and dropped
      n -= 6 * (vertices + 2);
    }
    static constexpr size_t kCycle = 8 + 5 + 3 + 2;
    while (n >= kCycle + 2) {
      Vector(0x1234, -2, 0x0102, 0x7F01);
      OffsetVector(-128, 127, -1, 5);
      CommonEndpoint(3, -7);
      Colour(0xA5);
      n -= kCycle;
    }
    if (n % 2) {
      CommonEndpoint(-1, 2);
      n -= 3;
    }
    for (; n > 0; n -= 2) Colour(7);
  }

 private:
  Reading& Begin(RecordKind kind) {
    readings_.push_back({});
    readings_.back().position = static_cast<long long>(bytes_.size());
    readings_.back().kind = kind;
    return readings_.back();
  }
  void Byte(int b) {
    bytes_.push_back(static_cast<std::uint8_t>(b));
    low_first_.push_back(static_cast<std::uint8_t>(b));
  }
  void Word(int value) {
    const auto v = static_cast<std::uint16_t>(value);
    const auto lo = static_cast<std::uint8_t>(v), hi = static_cast<std::uint8_t>(v >> 8);
    bytes_.push_back(high_first_ ? hi : lo);
    bytes_.push_back(high_first_ ? lo : hi);
    low_first_.push_back(lo);
    low_first_.push_back(hi);
  }
  void Head(int low, int kind) { Word((kind & 0xFF) << 8 | (low & 0xFF)); }
  void FillRecord(int x, int y) {
    Head(0, slide::kSolidFillKind);
    Word(x);
    Word(y);
  }

  bool high_first_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> low_first_;
  std::vector<Reading> readings_;
  SlidePoint current_;
};

struct Walk {
  std::vector<Reading> readings;
  bool truncated = false;
  std::vector<std::uint8_t> rest;
  std::vector<std::uint8_t> sink;
};

// Reads the slide stored at `start` of `file` (`limit` bytes of it, -1: to
// the end), by the fast path where it can or (`general`) by the general path
// throughout.
Walk Read(const std::vector<std::uint8_t>& file, long start, long long limit, bool general) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
      fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb"), &std::fclose);
  Walk w;
  if (!f || std::fseek(f.get(), start, SEEK_SET) != 0) return w;
  SlideReader r(f.get(), limit);
  if (!r.ReadHeader(nullptr)) return w;
  if (general) r.set_low_byte_first_sink(&w.sink);
  for (size_t guard = 0; guard <= file.size(); ++guard) {
    Reading g;
    g.position = r.position();
    const slide::SlideRecord& rec = r.Next();
    g.kind = rec.kind;
    switch (rec.kind) {
      case RecordKind::Vector:
      case RecordKind::OffsetVector:
      case RecordKind::CommonEndpoint:
        g.from = rec.from;
        g.to = rec.to;
        break;
      case RecordKind::Colour:
        g.colour = rec.colour;
        break;
      case RecordKind::SolidFill:
        g.vertices.assign(rec.vertices.begin(), rec.vertices.begin() + rec.vertex_count);
        break;
      case RecordKind::End:
        break;
    }
    w.readings.push_back(g);
    if (rec.kind == RecordKind::End) {
      w.truncated = r.truncated();
      std::uint8_t rest[64];
      w.rest.assign(rest, rest + r.ReadRest(rest, sizeof rest));
      return w;
    }
  }
  ADD_FAILURE() << "the walk does not end";
  return w;
}

::testing::AssertionResult SameReadings(const std::vector<Reading>& want, const std::vector<Reading>& got) {
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    if (i >= want.size() || i >= got.size() || !(want[i] == got[i]))
      return ::testing::AssertionFailure()
             << "record " << i << ": want " << (i < want.size() ? Describe(want[i]) : "none") << ", got "
             << (i < got.size() ? Describe(got[i]) : "none");
  }
  return ::testing::AssertionSuccess();
}

// The reader's buffer size, found through the stream's look-ahead: after the
// first byte, the buffer holds the next size - 1 bytes and no more.
size_t BufferSize() {
  static const size_t size = [] {
    const std::vector<std::uint8_t> big(size_t{1} << 22);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
        fmemopen(const_cast<std::uint8_t*>(big.data()), big.size(), "rb"), &std::fclose);
    slide::SlideStream s(f.get());
    s.Get();
    size_t lo = 0, hi = big.size();  // Peek(lo) holds, Peek(hi) does not
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      (s.Peek(mid) ? lo : hi) = mid;
    }
    return lo + 1;
  }();
  return size;
}

struct Kind {
  const char* name;
  size_t size;  // bytes from the record's first to the next record
  void (*write)(EdgeSlide&);
  bool ends_in_word;  // the record's last value is a 16-bit word
  bool ends = false;
};

const Kind kKinds[] = {
    {"vector", 8, [](EdgeSlide& s) { s.Vector(-1281, 0x4321, -32768, 0x00FF); }, true},
    {"offset vector", 5, [](EdgeSlide& s) { s.OffsetVector(100, -100, -3, 64); }, false},
    {"common endpoint", 3, [](EdgeSlide& s) { s.CommonEndpoint(-90, 90); }, false},
    {"colour", 2, [](EdgeSlide& s) { s.Colour(0xFF); }, true},
    {"closed fill", 24, [](EdgeSlide& s) { s.SolidFill({{0x0101, 0x0202}, {-300, 0x7FFF}}, true); }, true},
    // The next record's head is read to find the fill's end, and kept.
    {"open fill", 12, [](EdgeSlide& s) { s.SolidFill({{0x1111, 0x2222}}, false); }, true},
    {"end", 2, [](EdgeSlide& s) { s.End(); }, true, true},
};

TEST(SlideReaderEdge, FastAndGeneralPathsAgreeWhenARecordStraddlesTheBufferEdge) {
  const size_t edge = BufferSize();
  ASSERT_GT(edge, 64u);
  slidegen::Options low_first, high_first, old_format;
  high_first.high_byte_first = true;
  old_format.level = 1;
  const std::vector<std::uint8_t> trailer = {0x1A, 0, 0xFC, 0x00, 0x55};
  for (const slidegen::Options& o : {low_first, high_first, old_format}) {
    for (const Kind& kind : kKinds) {
      // The record starts `back` bytes before the edge: 0 puts the edge just
      // after it, kind.size just before it.
      for (size_t back = 0; back <= kind.size; ++back) {
        SCOPED_TRACE(std::string(kind.name) + (o.level == 1 ? ", old format" : o.high_byte_first ? ", high byte first" : "") +
                     ", starting " + std::to_string(back) + " bytes before the edge");
        EdgeSlide s(o);
        const size_t header = s.size();
        s.Filler(edge - back - header);
        ASSERT_EQ(s.size(), edge - back);
        kind.write(s);
        if (!kind.ends) {
          s.Colour(1);
          s.Vector(5, 6, 7, 8);
          s.OffsetVector(1, 2, 3, 4);
          s.CommonEndpoint(-5, -6);
          s.SolidFill({{9, 10}}, true);
          s.End();
        }
        s.Trailer(trailer);
        const std::vector<Reading>& want = s.readings();

        // Alone in a file, or (every other offset) as an entry of a library:
        // bytes before it, and a limit that keeps the reader from the bytes
        // after it.
        std::vector<std::uint8_t> file = s.bytes();
        long start = 0;
        long long limit = -1;
        if (back % 2) {
          file.insert(file.begin(), {1, 2, 3, 4, 5, 6, 7});
          file.insert(file.end(), {0xFF, 0xFF, 0xFF});
          start = 7;
          limit = static_cast<long long>(s.size());
        }
        const Walk fast = Read(file, start, limit, false);
        const Walk general = Read(file, start, limit, true);
        ASSERT_TRUE(SameReadings(want, fast.readings));
        ASSERT_TRUE(SameReadings(want, general.readings));
        EXPECT_FALSE(fast.truncated);
        EXPECT_FALSE(general.truncated);
        EXPECT_EQ(fast.rest, trailer);
        EXPECT_EQ(general.rest, trailer);
        const std::vector<std::uint8_t> records(s.low_first().begin(), s.low_first().end() - trailer.size());
        EXPECT_EQ(general.sink, records);

        // Cut just before the record's last byte: both ways end the drawing
        // at the same record, truncated, and the sink ends with the byte of
        // a cut word as stored.
        const size_t cut_size = edge - back + kind.size - 1;
        const std::vector<std::uint8_t> cut(s.bytes().begin(), s.bytes().begin() + static_cast<long>(cut_size));
        const Walk cut_fast = Read(cut, 0, -1, false);
        const Walk cut_general = Read(cut, 0, -1, true);
        ASSERT_TRUE(SameReadings(cut_fast.readings, cut_general.readings));
        EXPECT_TRUE(cut_fast.truncated);
        EXPECT_TRUE(cut_general.truncated);
        std::vector<std::uint8_t> cut_sink(s.low_first().begin(), s.low_first().begin() + static_cast<long>(cut_size - header));
        if (kind.ends_in_word) cut_sink.back() = cut.back();
        EXPECT_EQ(cut_general.sink, cut_sink);
      }
    }
  }
}

}  // namespace
