#include "platform/pc/snapshot.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/pc.h"

namespace dospc {

bool WriteIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* pixels,
                     std::span<const Rgb> palette, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  std::vector<uint8_t> colormap;
  colormap.reserve(palette.size() * 3);
  for (const Rgb& c : palette) {
    colormap.push_back(c.r);
    colormap.push_back(c.g);
    colormap.push_back(c.b);
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, width, colormap.data())) {
    error = path.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

std::string TextScreenUtf8(std::span<const TextCell> cells) {
  std::string out;
  out.reserve(kTextRows * (kTextColumns * 3 + 1));
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t ch = cells[row * kTextColumns + col].ch;
      AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode(ch));
    }
    out += '\n';
  }
  return out;
}

std::string TextScreenAttributes(std::span<const TextCell> cells) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(kTextRows * (kTextColumns * 2 + 1));
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t a = cells[row * kTextColumns + col].attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::string& contents, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  if (std::fclose(f) != 0 || !ok) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace dospc
