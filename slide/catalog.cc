#include "slide/catalog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/core/filenames.h"
#include "slide/error.h"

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

dos::Status Read_dir_entry(std::FILE* stream, CatalogEntry* entry) {
  unsigned char e[kCatalogEntrySize];
  if (std::fread(e, 1, sizeof e, stream) != sizeof e) {
    *entry = {};
    if (std::ferror(stream)) return dos::Status::Unreadable("catalog entry");
    return dos::Status::NotFound("end of file");
  }
  const void* zero = std::memchr(e, 0, kNameFieldSize);
  size_t len = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - e) : kNameFieldSize;
  entry->name.assign(reinterpret_cast<const char*>(e), len);
  entry->offset = static_cast<std::uint32_t>(e[32]) | static_cast<std::uint32_t>(e[33]) << 8 |
                  static_cast<std::uint32_t>(e[34]) << 16 | static_cast<std::uint32_t>(e[35]) << 24;
  if (len == 0) {
    entry->offset = 0;
    return dos::Status::NotFound("end entry");
  }
  return dos::Status::Ok();
}

dos::Status ReadCatalogEntries(std::FILE* library, std::vector<CatalogEntry>* entries) {
  entries->clear();
  if (std::fseek(library, kLibraryHeaderSize, SEEK_SET) != 0) {
    // A stream that cannot seek past its end (one in memory) and ends
    // inside the header: the end of the file ends the catalog.
    if (std::fseek(library, 0, SEEK_END) == 0 && std::ftell(library) < kLibraryHeaderSize) return dos::Status::Ok();
    return dos::Status::Unreadable("catalog");
  }
  for (CatalogEntry e;;) {
    dos::Status s = Read_dir_entry(library, &e);
    if (s.code() == dos::Status::Code::kNotFound) return dos::Status::Ok();
    if (!s.ok()) return s;
    entries->push_back(std::move(e));
  }
}

void Write_dir_entry(std::FILE* stream, const CatalogEntry& entry) {
  unsigned char e[kCatalogEntrySize] = {};
  std::memcpy(e, entry.name.data(), std::min<size_t>(entry.name.size(), kMaxEntryName));
  for (int i = 0; i < 4; ++i) e[32 + i] = static_cast<unsigned char>(entry.offset >> (8 * i));
  std::fwrite(e, 1, sizeof e, stream);
}

void Write_end_entry(std::FILE* stream) {
  static const unsigned char zeros[kCatalogEntrySize] = {};
  std::fwrite(zeros, 1, sizeof zeros, stream);
}

bool Entry_in_slb(std::FILE* library, std::string_view name) {
  const long here = std::ftell(library);
  std::fseek(library, kLibraryHeaderSize, SEEK_SET);
  bool found = false;
  for (CatalogEntry e; !found && Read_dir_entry(library, &e).ok();) found = e.name == name;
  std::fseek(library, here, SEEK_SET);
  return found;
}

std::string EntryName(const std::string& slide_path) {
  std::string name = RawName(slide_path);
  if (name.size() > static_cast<size_t>(kMaxEntryName)) Error_and_out(kErrNameTooLong, name);
  return name;
}

}  // namespace slide
