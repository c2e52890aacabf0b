// Writes slide files from drawing commands: the project's own sample and test
// slides. Not used by the programs themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slidegen {

struct Options {
  int level = 2;                 // 2 new format, 1 old format
  bool high_byte_first = false;  // new format only: test number stored 12 34
  std::int16_t high_x = 639;
  std::int16_t high_y = 479;
  double aspect = 1.3333333;
};

class SlideBuilder {
 public:
  explicit SlideBuilder(const Options& options = {});
  SlideBuilder& Vector(int x1, int y1, int x2, int y2);
  SlideBuilder& OffsetVector(int dx1, int dy1, int dx2, int dy2);
  SlideBuilder& CommonEndpoint(int dx, int dy);
  // A solid fill as AutoCAD writes it: opening record (count, y = -1), the
  // vertices, closing record (y = -1). `count` < 0 stores the real count.
  SlideBuilder& SolidFill(const std::vector<std::pair<int, int>>& vertices, int count = -1);
  SlideBuilder& Colour(int colour);
  SlideBuilder& End();
  // Raw bytes appended as they are.
  SlideBuilder& Raw(const std::vector<std::uint8_t>& bytes);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void Word(int value);
  void Head(int low, int kind);
  Options options_;
  std::vector<std::uint8_t> bytes_;
};

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);

}  // namespace slidegen
