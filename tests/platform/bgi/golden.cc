/*
 * Checks the emulated PC's current framebuffer against a stored palette-index PNG, so a test must
 * finish drawing before it asks for the comparison. The reader unpacks the image into one byte per
 * pixel, row after row, the layout the comparison indexes in both buffers. Regeneration mode
 * returns before any reading or comparing.
 */
#include "tests/platform/bgi/golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc/pc.h"

namespace platform_test {

bool ReadIndexedPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& pixels,
                    std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path.string();
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // With null handlers passed above, a libpng error jumps back here, so this branch cleans up for
  // each read call below. The output arguments may already have changed by then.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    error = "bad PNG " + path.string();
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    error = path.string() + " is not an indexed PNG";
    return false;
  }
  // Must precede png_read_update_info to take effect. A 4-bit image 640 pixels wide has 320-byte
  // rows; unpacked they fill the 640 bytes that the row pointers allow for.
  png_set_packing(png);  // one byte per index
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  pixels.assign(static_cast<size_t>(width) * height, 0);
  rows.resize(height);
  for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

::testing::AssertionResult MatchesGolden(const std::string& name) {
  const dospc::PC& pc = dospc::Machine();
  const std::filesystem::path golden = std::filesystem::path(GOLDEN_DIR) / (name + ".png");
  std::string error;
  const char* regen = std::getenv("DOSPC_REGEN_GOLDEN");
  // Exactly "1" regenerates; "0", "true" or an empty value still compares.
  if (regen && std::strcmp(regen, "1") == 0) {
    if (!pc.WriteSnapshot(GOLDEN_DIR, name, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> expected;
  if (!ReadIndexedPng(golden, w, h, expected, error)) {
    return ::testing::AssertionFailure() << error << " (DOSPC_REGEN_GOLDEN=1 makes it)";
  }
  // Sizes must match first, because the loop uses the golden's width and height to index the
  // framebuffer too.
  if (w != pc.Width() || h != pc.Height()) {
    return ::testing::AssertionFailure() << name << ": golden is " << w << "x" << h << ", screen " << pc.Width()
                                         << "x" << pc.Height();
  }
  long long diffs = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (expected[static_cast<size_t>(y) * w + x] != pc.Framebuffer()[static_cast<size_t>(y) * w + x]) {
        // The post-increment is zero just once, so the scan keeps the topmost differing row and
        // its leftmost differing pixel.
        if (diffs++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
  }
  if (diffs == 0) return ::testing::AssertionSuccess();
  const std::string actual_name = name + ".actual";
  pc.WriteSnapshot(::testing::TempDir(), actual_name, error);
  return ::testing::AssertionFailure() << name << ": " << diffs << " pixels differ, first at (" << first_x << ", "
                                       << first_y << "); got " << ::testing::TempDir() << actual_name << ".png";
}

}  // namespace platform_test
