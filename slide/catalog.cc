#include "slide/catalog.h"

#include <cstring>

#include "common/core/filenames.h"
#include "slide/error.h"
#include "slide/program.h"

namespace slide {

const char kLibraryHeader[kLibraryHeaderSize] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'S', 'l', 'i',
                                                 'd', 'e', ' ', 'L', 'i', 'b', 'r', 'a', 'r', 'y', ' ',
                                                 '1', '.', '0', 13,  10,  26,  0,   0,   0,   0};

bool UsableEntryName(std::string_view name) {
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/' || c == '\\') return false;
  }
  return true;
}

std::uint32_t Read_dir_entry(std::FILE* stream) {
  unsigned char e[kCatalogEntrySize];
  if (std::fread(e, 1, sizeof e, stream) != sizeof e) {
    prog.NAME.clear();
    prog.SLIDEADD = 0;
    return 0;
  }
  const void* zero = std::memchr(e, 0, kNameFieldSize);
  size_t len = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - e) : kNameFieldSize;
  prog.NAME.assign(reinterpret_cast<const char*>(e), len);
  prog.SLIDEADD = static_cast<std::uint32_t>(e[32]) | static_cast<std::uint32_t>(e[33]) << 8 |
                  static_cast<std::uint32_t>(e[34]) << 16 | static_cast<std::uint32_t>(e[35]) << 24;
  return prog.SLIDEADD;
}

void Write_dir_entry(std::FILE* stream) {
  unsigned char e[kCatalogEntrySize] = {};
  std::memcpy(e, prog.NAME.data(), std::min<size_t>(prog.NAME.size(), kMaxEntryName));
  std::uint32_t off = prog.SLIDEADD;
  for (int i = 0; i < 4; ++i) e[32 + i] = static_cast<unsigned char>(off >> (8 * i));
  std::fwrite(e, 1, sizeof e, stream);
}

void Write_end_entry(std::FILE* stream) {
  static const unsigned char zeros[kCatalogEntrySize] = {};
  std::fwrite(zeros, 1, sizeof zeros, stream);
}

int Entry_in_slb(std::FILE* library) {
  const std::string wanted = prog.NAME;
  long here = std::ftell(library);
  std::fseek(library, kLibraryHeaderSize, SEEK_SET);
  int found = 0;
  for (Read_dir_entry(library); !prog.NAME.empty(); Read_dir_entry(library)) {
    if (prog.NAME == wanted) {
      found = 1;
      break;
    }
  }
  std::fseek(library, here, SEEK_SET);
  return found;
}

void SetEntryName(const std::string& slide_path) {
  prog.NAME = RawName(slide_path);
  if (prog.NAME.size() > static_cast<size_t>(kMaxEntryName)) Error_and_out(kErrNameTooLong);
}

}  // namespace slide
