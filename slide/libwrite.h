// Reading a library's catalog with the extents of its slides, and building a
// new library that replaces the old one in a single rename.
//
// Every operation that changes a library reads the whole catalog first, then
// writes header, catalog, end entry and the slides (copied block by block)
// into LANTBX.$$1 beside the library and renames that over it at the end. Any
// error before the rename removes the temporary file and leaves the library
// as it was.
//
// Libraries this program did not write are read as follows:
//   - Catalog running off the end of the file: the end of the file ends the
//     catalog, as the empty name would (a partial last entry is dropped).
//   - Name field without a 0: read as all 32 bytes. Such a name cannot be
//     written back into a 31-character field, so a rewrite that would carry
//     it (or merge it in) stops with error 22; the library stays as it was.
//   - Extents: a slide runs from its offset to the next higher offset any
//     entry holds, or to the end of the file for the highest one. Of entries
//     sharing one offset, all but the last in catalog order are empty. For a
//     catalog in order this is the next entry's offset (the usual rule); a
//     catalog out of order is read as the permuted layout it describes, so
//     no extent is negative and none overlaps another.
//   - Offsets past the end of the file are clamped to its length: such a
//     slide is empty (extraction writes an empty file), and one that starts
//     inside the file ends at the file's end.
//   - Offsets into the header or catalog are taken as given: the slide is the
//     bytes found there.
//   - A rewrite stores the slides back to back in catalog order, so bytes no
//     extent covers (a gap between the catalog and the lowest offset) are not
//     carried over. For a library in the usual layout the result is the same
//     bytes as moving the slide area whole.
//   - A file shorter than the 32-byte header gets the standard header when
//     rewritten.
//   - A new library whose offsets would not fit in 32 bits: error 24.
//   - A read error in the catalog or a slide area that ends early (the file
//     changed meanwhile): error 4 (error 6 for a merge's second library); a
//     slide file that shrank between measuring and copying: error 5.
//
// Extraction writes only the entry's bare name (ExtractFileName) with ".SLD"
// into the target directory; a target half written when a write or read
// fails is removed (error 24 names it).
//   - Names are compared exactly, byte for byte, through hash sets: a catalog
//     of millions of entries costs time in proportion to its size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "slide/error.h"

namespace slide {

struct SlideExtent {
  std::string name;
  std::uint64_t start = 0;  // first byte, clamped to the file
  std::uint64_t size = 0;
};

struct Catalog {
  std::vector<SlideExtent> entries;
  std::uint64_t file_length = 0;
};

// The catalog of the open library `path` (ReadCatalogEntries) and the
// extents of its slides. A read error gives `read_error` naming `path`; an
// entry name that could not name a file (UsableEntryName) gives error 27,
// before the caller writes anything. Leaves the stream at offset 32.
Catalog ReadCatalog(std::FILE* library, const std::string& path, ErrorCode read_error);

// The library's 32 header bytes (the standard header for a shorter file).
std::vector<char> ReadHeader(std::FILE* library);

// Number of entries of the second library whose names are not in the first.
std::size_t Non_dups_in_lib2(const Catalog& slidelib, const Catalog& slidefile);

// Copies `size` bytes of `source` (the file `source_path`) from offset
// `start` to the target's position. Source ends early or fails: error
// `read_error` naming `source_path`; a failed write: error 24 naming
// `target_path`.
void CopyRange(std::FILE* source, const std::string& source_path, std::uint64_t start, std::uint64_t size,
               ErrorCode read_error, std::FILE* target, const std::string& target_path);

// A library being built under tmpfile1 beside `library`.
class LibraryWriter {
 public:
  // Error `open_error` (naming the library) when the temporary file cannot
  // be made.
  LibraryWriter(const std::string& library, ErrorCode open_error);

  void Header(const char* bytes);  // 32 bytes
  // Starts the catalog of `entries` entries: slides begin after its end entry.
  void BeginCatalog(std::size_t entries);
  // Writes the next entry (error 22 for a name over 31 characters); its slide
  // of `size` bytes follows the previous entry's.
  void Entry(const std::string& name, std::uint64_t size);
  void EndCatalog();
  // Appends a slide of `source`, the file `source_path` (CopyRange).
  void Copy(std::FILE* source, const std::string& source_path, std::uint64_t start, std::uint64_t size,
            ErrorCode read_error);
  // Renames the new library over the old one; error 24 when a write or the
  // rename failed.
  void Commit();

 private:
  void CheckWrite();
  std::string library_;
  dos::ReplaceFile file_;
  std::uint64_t next_offset_ = 0;
};

// Opens `path` for reading; error `code` naming it when that fails. A
// library (codes 4 and 6) must begin with the library identification, a
// slide (code 5) with the slide identification: otherwise error 26 or 25
// naming it, before anything of it is read. The stream is left at its start.
dos::File OpenOrFail(const std::string& path, ErrorCode code);
// True when `slide` begins with the slide identification; the stream goes
// back to where it was.
bool HasSlideIdentification(std::FILE* slide);
// Error 25 naming `path` unless `slide` begins with the slide
// identification; the stream goes back to where it was.
void CheckSlideIdentification(std::FILE* slide, const std::string& path);

// 1 when `path` may be written: it does not exist or the user allows
// replacing it (a window in menu mode, the console otherwise).
bool AskOverwrite(const std::string& path);

// Entry name used for extracted slides whose name has no usable file name.
inline constexpr char kUnnamedEntry[] = "NONAME";
// The bare file name an entry is extracted to, before ".SLD" is forced: the
// part after the last '/', '\' or ':', or kUnnamedEntry when that leaves
// nothing to name a file by ("", ".", "..", ".EXT").
std::string ExtractFileName(const std::string& entry);

// The deletion half of delete and update: status "Searching catalog...",
// "Deleting Slide: " for every entry named `name`, error 14 when there is
// none, quoting `argument` (the entry as the user typed it). Returns the
// entries that stay, in catalog order.
std::vector<const SlideExtent*> EntriesWithout(const Catalog& catalog, const std::string& name,
                                               const std::string& argument);

// Walk of the slide arguments from argument 3 on.
std::vector<std::string> SlideArguments();

// The new-slide half of create, add and update. WriteNewEntries writes an
// entry for each slide argument (error 22, error 5) and returns the sizes;
// CopyNewSlides appends the files with "Adding Slide: " status lines,
// exactly the measured sizes (a file that shrank meanwhile: error 5).
std::vector<std::uint64_t> WriteNewEntries(LibraryWriter& out, const std::vector<std::string>& slides);
void CopyNewSlides(LibraryWriter& out, const std::vector<std::string>& slides,
                   const std::vector<std::uint64_t>& sizes);

}  // namespace slide
