#include "slide/slidefile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tools/slidegen.h"

using slide::RecordKind;
using slide::SlideHeader;
using slide::SlidePoint;
using slide::SlideReader;
using slidegen::Options;
using slidegen::SlideBuilder;

namespace {

struct MemFile {
  explicit MemFile(const std::vector<std::uint8_t>& bytes) : f(std::tmpfile(), &std::fclose) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f;
};

// Compact text form of every record, to compare whole streams.
std::string Walk(const std::vector<std::uint8_t>& bytes, SlideHeader* header = nullptr, bool* truncated = nullptr) {
  MemFile m(bytes);
  SlideReader r(m.f.get());
  SlideHeader h;
  r.ReadHeader(&h);
  if (header) *header = h;
  std::string out;
  for (int guard = 0; guard < 100000; ++guard) {
    const auto& rec = r.Next();
    char buf[256];
    switch (rec.kind) {
      case RecordKind::Vector:
      case RecordKind::OffsetVector:
      case RecordKind::CommonEndpoint:
        std::snprintf(buf, sizeof buf, "L%d,%d-%d,%d ", rec.from.x, rec.from.y, rec.to.x, rec.to.y);
        out += buf;
        break;
      case RecordKind::Colour:
        out += 'C';
        out += std::to_string(rec.colour);
        out += ' ';
        break;
      case RecordKind::SolidFill:
        out += "F";
        for (int i = 0; i < rec.vertex_count; ++i)
          out += std::to_string(rec.vertices[i].x) + "," + std::to_string(rec.vertices[i].y) + ";";
        out += " ";
        break;
      case RecordKind::End:
        if (truncated) *truncated = r.truncated();
        return out + "E";
    }
  }
  return out + "HANG";
}

void Sample(SlideBuilder& s) {
  s.Colour(3).Vector(10, 20, 30, 40);
  s.OffsetVector(-5, -6, 7, 8);          // from (5,14), to (17,28); current -> from
  s.CommonEndpoint(10, -4);              // (5,14) -> (15,10)
  s.CommonEndpoint(1, 1);                // (15,10) -> (16,11)
  s.SolidFill({{1, 2}, {3, 4}, {5, 6}});
  s.CommonEndpoint(0, 1);                // fills leave the current point alone
  s.End();
}

const char kSampleWalk[] = "C3 L10,20-30,40 L5,14-17,28 L5,14-15,10 L15,10-16,11 F1,2;3,4;5,6; L16,11-16,12 E";

TEST(SlideReader, ReadsEveryRecordKindWithTheCurrentPointRules) {
  SlideBuilder s;
  Sample(s);
  SlideHeader h;
  EXPECT_EQ(Walk(s.bytes(), &h), kSampleWalk);
  EXPECT_EQ(h.level, 2);
  EXPECT_EQ(h.High_x_dot, 639);
  EXPECT_EQ(h.High_y_dot, 479);
  EXPECT_EQ(h.aspect_raw, 13333333);
  EXPECT_DOUBLE_EQ(h.aspect, 1.3333333);
  EXPECT_FALSE(h.high_byte_first);
}

TEST(SlideReader, OldFormatAndHighByteFirstGiveTheSameRecords) {
  Options old_format;
  old_format.level = 1;
  Options high_first;
  high_first.high_byte_first = true;
  high_first.high_x = 1023;
  for (const Options& o : {old_format, high_first}) {
    SlideBuilder s(o);
    Sample(s);
    SlideHeader h;
    EXPECT_EQ(Walk(s.bytes(), &h), kSampleWalk);
    EXPECT_EQ(h.High_x_dot, o.high_x);
    EXPECT_NEAR(h.aspect, 1.3333333, 1e-7);
    EXPECT_EQ(h.high_byte_first, o.high_byte_first);
    EXPECT_EQ(h.size(), o.level == 1 ? 34 : 31);
  }
}

TEST(SlideReader, KindBytesBelowOffsetVectorAreVectors) {
  // From x values whose high byte is 0x80..0xFA read as 8-byte vectors; the
  // words are signed, so 0x8000 is -32768.
  SlideBuilder s;
  s.Vector(-2000, 5, 6, 7).Vector(-32768, 1, 2, 3).End();  // high bytes 0xF8 and 0x80
  EXPECT_EQ(Walk(s.bytes()), "L-2000,5-6,7 L-32768,1-2,3 E");
}

TEST(SlideReader, FillEndsAtTheClosingRecordWhateverTheCount) {
  struct Case {
    int count;
    std::vector<std::pair<int, int>> vertices;
    const char* walk;
  } cases[] = {
      {4, {{1, 1}, {2, 2}, {3, 3}}, "F1,1;2,2;3,3; L0,0-1,1 E"},  // count 4 with 3 vertices, as AutoCAD writes
      {2, {{1, 1}, {2, 2}, {3, 3}}, "F1,1;2,2;3,3; L0,0-1,1 E"},
      {0, {}, "F L0,0-1,1 E"},
  };
  for (const auto& c : cases) {
    SlideBuilder s;
    s.SolidFill(c.vertices, c.count).CommonEndpoint(1, 1).End();
    EXPECT_EQ(Walk(s.bytes()), c.walk) << "count " << c.count;
  }
  // More than ten vertices: the first ten are kept, the rest read and dropped.
  std::vector<std::pair<int, int>> many;
  for (int i = 0; i < 15; ++i) many.push_back({i, i});
  SlideBuilder s;
  s.SolidFill(many).Colour(9).End();
  EXPECT_EQ(Walk(s.bytes()), "F0,0;1,1;2,2;3,3;4,4;5,5;6,6;7,7;8,8;9,9; C9 E");
}

TEST(SlideReader, FillWithoutClosingRecordEndsAtTheNextNonFillRecord) {
  SlideBuilder s;
  s.Raw({0x00, 0xFD, 3, 0, 0xFF, 0xFF});  // opening
  s.Raw({0x00, 0xFD, 1, 0, 2, 0});        // one vertex, then no closing record
  s.Colour(5).End();
  EXPECT_EQ(Walk(s.bytes()), "F1,2; C5 E");
}

TEST(SlideReader, TruncatedDataEndsTheDrawing) {
  SlideBuilder s;
  Sample(s);
  const auto& full = s.bytes();
  // Cut at every length: the walk always ends, and ends truncated unless the
  // end record is present.
  for (size_t n = 0; n <= full.size(); ++n) {
    std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    bool truncated = false;
    std::string walk = Walk(cut, nullptr, &truncated);
    SCOPED_TRACE(n);
    ASSERT_EQ(walk.back(), 'E');
    EXPECT_EQ(truncated, n < full.size());
  }
  SlideBuilder no_end;
  no_end.Vector(1, 2, 3, 4);
  bool truncated = false;
  EXPECT_EQ(Walk(no_end.bytes(), nullptr, &truncated), "L1,2-3,4 E");
  EXPECT_TRUE(truncated);
}

TEST(SlideReader, LimitStopsAtTheEndOfALibraryEntry) {
  SlideBuilder s;
  s.Vector(1, 2, 3, 4);  // no end record: the next slide's bytes must not be read
  std::vector<std::uint8_t> bytes = s.bytes();
  SlideBuilder next;
  next.Vector(9, 9, 9, 9).End();
  bytes.insert(bytes.end(), next.bytes().begin(), next.bytes().end());
  MemFile m(bytes);
  SlideReader r(m.f.get(), static_cast<long long>(s.bytes().size()));
  ASSERT_TRUE(r.ReadHeader(nullptr));
  EXPECT_EQ(r.Next().kind, RecordKind::Vector);
  EXPECT_EQ(r.Next().kind, RecordKind::End);
  EXPECT_TRUE(r.truncated());
}

TEST(SlideReader, RewindReadsTheRecordsAgainFromTheOrigin) {
  SlideBuilder s;
  Sample(s);
  MemFile m(s.bytes());
  SlideReader r(m.f.get());
  r.ReadHeader(nullptr);
  long long start = r.position();
  EXPECT_EQ(start, 31);
  while (r.Next().kind != RecordKind::End) {
  }
  ASSERT_TRUE(r.Rewind(start));
  EXPECT_EQ(r.current(), (SlidePoint{0, 0}));
  EXPECT_EQ(r.Next().kind, RecordKind::Colour);
  EXPECT_EQ(r.Next().from, (SlidePoint{10, 20}));
}

}  // namespace
