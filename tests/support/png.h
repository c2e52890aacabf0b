// Reads PNG snapshots back for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row
  bool Lit(int x, int y) const {
    const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return p[0] | p[1] | p[2];
  }
  // Number of non-black pixels in [x0, x1) x [y0, y1).
  int LitIn(int x0, int y0, int x1, int y1) const;
};

// Empty image (width 0) when the file cannot be read.
Image ReadPng(const std::filesystem::path& path);

}  // namespace testsupport
