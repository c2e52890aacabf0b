#include "tools/slidegen.h"

#include <cstdio>
#include <cstring>

namespace slidegen {

SlideBuilder::SlideBuilder(const Options& o) : options_(o) {
  const char id[] = "AutoCAD Slide\r\n\x1a";  // 17 bytes with the type byte following
  bytes_.assign(id, id + 17);
  bytes_.push_back(0x56);  // type byte
  bytes_.push_back(static_cast<std::uint8_t>(o.level));
  Word(o.high_x);
  Word(o.high_y);
  if (o.level == 1) {
    std::uint64_t bits;
    std::memcpy(&bits, &o.aspect, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    Word(2);  // hardware fill
    bytes_.push_back(0);
  } else {
    auto raw = static_cast<std::int32_t>(o.aspect * 10000000.0);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(raw) >> (8 * i)));
    Word(2);
    Word(0x1234);
  }
}

void SlideBuilder::Word(int value) {
  auto v = static_cast<std::uint16_t>(value);
  if (options_.high_byte_first) {
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(v));
  } else {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
}

void SlideBuilder::Head(int low, int kind) { Word((kind & 0xFF) << 8 | (low & 0xFF)); }

SlideBuilder& SlideBuilder::Vector(int x1, int y1, int x2, int y2) {
  Word(x1);
  Word(y1);
  Word(x2);
  Word(y2);
  return *this;
}

SlideBuilder& SlideBuilder::OffsetVector(int dx1, int dy1, int dx2, int dy2) {
  Head(dx1, 0xFB);
  bytes_.push_back(static_cast<std::uint8_t>(dy1));
  bytes_.push_back(static_cast<std::uint8_t>(dx2));
  bytes_.push_back(static_cast<std::uint8_t>(dy2));
  return *this;
}

SlideBuilder& SlideBuilder::CommonEndpoint(int dx, int dy) {
  Head(dx, 0xFE);
  bytes_.push_back(static_cast<std::uint8_t>(dy));
  return *this;
}

SlideBuilder& SlideBuilder::SolidFill(const std::vector<std::pair<int, int>>& vertices, int count) {
  Head(0, 0xFD);
  Word(count < 0 ? static_cast<int>(vertices.size()) : count);
  Word(-1);
  for (auto [x, y] : vertices) {
    Head(0, 0xFD);
    Word(x);
    Word(y);
  }
  Head(0, 0xFD);
  Word(0);
  Word(-1);
  return *this;
}

SlideBuilder& SlideBuilder::Colour(int colour) {
  Head(colour, 0xFF);
  return *this;
}

SlideBuilder& SlideBuilder::End() {
  Head(0, 0xFC);
  return *this;
}

SlideBuilder& SlideBuilder::Raw(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::vector<std::uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace slidegen
