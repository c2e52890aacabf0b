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

// Reads one entry at the stream's position into prog.NAME and prog.SLIDEADD
// and returns the offset. At the end of the file NAME is empty.
std::uint32_t Read_dir_entry(std::FILE* stream);
// Writes prog.NAME (0-filled to 32 bytes) and prog.SLIDEADD.
// REQUIRES: prog.NAME has at most kMaxEntryName characters.
void Write_dir_entry(std::FILE* stream);
// Writes the end entry: 36 zero bytes.
void Write_end_entry(std::FILE* stream);
// 1 when prog.NAME is in the catalog of `library`, else 0. The stream's
// position is kept; NAME then holds the entry last read (the match, or the
// empty end entry).
int Entry_in_slb(std::FILE* library);

// Sets prog.NAME to the entry name for a slide argument (its bare name);
// error 22 when that is longer than a catalog field holds.
void SetEntryName(const std::string& slide_path);

}  // namespace slide
