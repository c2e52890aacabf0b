// The compiled help file (QUILRN.HLP, LANTBX.HLP): a first line that must
// begin with "*I", a binary index of 36-byte records after it, then the
// categories' text lines with "*P" page breaks and an "*E" end line.
// docs/helpfile.md describes the bytes and the text source tools/helpc reads.
// The reader trusts nothing in the file. It reports what was wrong as a
// dos::Status and still hands back what it could read, so that the viewer
// shows what a damaged file has: an index without its end record keeps its
// whole records, a category cut short keeps its lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosfs.h"
#include "platform/dos/status.h"

namespace helpfile {

inline constexpr size_t kRecordSize = 36;  // number (2), name (30), offset (4)
inline constexpr size_t kNameSize = 30;    // NUL-terminated: 29 characters
inline constexpr size_t kMaxLine = 79;     // longer lines read as several
inline constexpr uint32_t kEndOffset = 0xFFFFFFFF;

struct IndexEntry {
  uint16_t number = 0;
  std::string name;
  uint32_t offset = 0;
};

void EncodeRecord(const IndexEntry& entry, uint8_t out[kRecordSize]);
IndexEntry DecodeRecord(const uint8_t in[kRecordSize]);

// True when `line` begins with '*' and `letter` (either case).
bool IsMarker(std::string_view line, char letter);

// Reads one text line of at most kMaxLine characters from the current
// position into `line`, without its line end (LF or CR LF). NotFound at the
// end of the file, Unreadable on a read error (`line` empty in both).
dos::Status ReadLine(std::FILE* f, std::string& line);

// Opens the help file `path` for reading: NotFound when there is no such
// file, Unreadable when it cannot be opened.
dos::Status OpenFile(std::string_view path, dos::File& file);

// The index from the start of the file into `index`. Malformed when the
// first line does not begin with "*I" (`index` empty) or the file ends
// before the end record (`index` holds the whole records before it);
// Unreadable on a read error.
dos::Status ReadIndex(std::FILE* f, std::vector<IndexEntry>& index);

const IndexEntry* FindNumber(const std::vector<IndexEntry>& index, int number);
// Case-insensitive.
const IndexEntry* FindName(const std::vector<IndexEntry>& index, std::string_view name);

// The pages of the category whose text starts at `offset` into `pages`:
// lines up to "*E", cut at each "*P". `pages` always has at least one page
// (possibly empty). Malformed when the offset is past the end of the file
// or the category runs to the end without "*E"; Unreadable on a read error;
// `pages` holds what was read before either.
using Pages = std::vector<std::vector<std::string>>;
dos::Status ReadPages(std::FILE* f, uint32_t offset, Pages& pages);

// A help line split into plain text and cross-references: text between two
// single carets is a reference; "^^" is one literal caret. A caret left
// open runs to the end of the line, which `*unclosed` reports.
struct Segment {
  std::string text;
  bool reference = false;
};
std::vector<Segment> SplitLine(std::string_view line, bool* unclosed = nullptr);

}  // namespace helpfile
