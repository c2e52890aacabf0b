// The compiled help file (QUILRN.HLP, LANTBX.HLP): a first line that must
// begin with "*I", a binary index of 36-byte records after it, then the
// categories' text lines with "*P" page breaks and an "*E" end line.
// docs/helpfile.md describes the bytes and the text source tools/helpc reads.
// The reader trusts nothing in the file: a bad offset gives an empty
// category, a missing end record ends the index at the end of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// position, without its line end (LF or CR LF); nullopt at end of file.
std::optional<std::string> ReadLine(std::FILE* f);

// The index from the start of the file; empty when the first line does not
// begin with "*I".
std::vector<IndexEntry> ReadIndex(std::FILE* f);

const IndexEntry* FindNumber(const std::vector<IndexEntry>& index, int number);
// Case-insensitive.
const IndexEntry* FindName(const std::vector<IndexEntry>& index, std::string_view name);

// The pages of the category whose text starts at `offset`: lines up to "*E"
// or the end of the file, cut at each "*P". A category always has at least
// one page (possibly empty).
std::vector<std::vector<std::string>> ReadPages(std::FILE* f, uint32_t offset);

// A help line split into plain text and cross-references: text between two
// single carets is a reference; "^^" is one literal caret. A caret left
// open runs to the end of the line, which `*unclosed` reports.
struct Segment {
  std::string text;
  bool reference = false;
};
std::vector<Segment> SplitLine(std::string_view line, bool* unclosed = nullptr);

}  // namespace helpfile
