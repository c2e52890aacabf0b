// Slide library (.SLB) layout and the catalog primitives.
//
//   0         32  header "AutoCAD Slide Library 1.0" CR LF ^Z 0 0 0 0
//   32     36 x n catalog entries: 32-byte name (0-terminated, 0-filled),
//                 32-bit little-endian offset of the slide's first byte
//   32+36n     36 end entry: empty name (written as 36 zero bytes)
//   68+36n   rest the slides, whole slide files, in catalog order
//
// A slide extends from its offset to the next entry's offset, the last one to
// the end of the file. A catalog that reaches the end of the file before an
// empty name ends there, as the empty name would. A name field without a 0
// is read as all 32 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/status.h"

namespace slide {

inline constexpr int kLibraryHeaderSize = 32;
inline constexpr int kCatalogEntrySize = 36;
inline constexpr int kNameFieldSize = 32;
inline constexpr int kMaxEntryName = 31;
extern const char kLibraryHeader[kLibraryHeaderSize];
// What identifies a library: its header's text "AutoCAD Slide Library 1.0"
// CR LF ^Z (the four bytes after it are not examined).
inline constexpr std::string_view kLibraryIdentification{"AutoCAD Slide Library 1.0\r\n\x1a", 28};

// A name that can stand for a file: no control character (below 32, or
// 127) and no path separator ('/', '\\').
bool UsableEntryName(std::string_view name);

struct CatalogEntry {
  std::string name;  // at most kNameFieldSize characters
  std::uint32_t offset = 0;
};

// Reads the entry at the stream's position. Ok: `*entry` holds it (a name
// that is not empty). NotFound: the catalog ends here, at the empty name or
// at the end of the file (a partial entry included); `*entry` is cleared.
// Unreadable: a read failed; `*entry` is cleared.
dos::Status Read_dir_entry(std::FILE* stream, CatalogEntry* entry);
// The whole catalog, read from offset 32: Ok, or Unreadable when a read
// failed (`*entries` then holds the entries before it). The stream is left
// after the last entry read.
dos::Status ReadCatalogEntries(std::FILE* library, std::vector<CatalogEntry>* entries);
// Writes `entry`: its name 0-filled to 32 bytes, then its offset.
// REQUIRES: entry.name has at most kMaxEntryName characters.
void Write_dir_entry(std::FILE* stream, const CatalogEntry& entry);
// Writes the end entry: 36 zero bytes.
void Write_end_entry(std::FILE* stream);
// True when an entry of the catalog of `library` is named `name`; the
// stream's position is kept.
bool Entry_in_slb(std::FILE* library, std::string_view name);

// The entry name for a slide argument (its bare name); error 22 when that
// is longer than a catalog field holds.
std::string EntryName(const std::string& slide_path);

}  // namespace slide
