// The VGA 8x8 and 8x16 character sets, read from the Linux console fonts
// (Debian package console-data) and arranged in code page 437 order.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/status.h"

namespace dospc {

struct Font {
  int height = 0;  // rows per glyph; glyphs are 8 pixels wide
  // Row r of glyph c is rows[c * height + r]; bit 7 is the leftmost pixel.
  std::vector<uint8_t> rows;

  const uint8_t* Glyph(uint8_t ch) const { return rows.data() + static_cast<size_t>(ch) * height; }
};

// The fonts, loaded on first use from /usr/share/consolefonts. A missing or
// unreadable font ends the program with a message naming the package.
const Font& Font8x8();
const Font& Font8x16();

// One PSF1 or PSF2 file (gzip-compressed or plain) with its Unicode table.
struct PsfFile {
  int height = 0;
  int width = 0;
  int glyph_count = 0;
  std::vector<uint8_t> bitmaps;               // glyph_count * height rows (width <= 8)
  std::vector<std::pair<char32_t, int>> map;  // code point -> glyph index, file order
};

// Reads and checks a PSF file into `out`: NotFound when there is no such
// file, Unreadable when it cannot be opened or read, Malformed when it is
// not a PSF font of up to 8 pixels wide or its data is cut short or
// compressed wrongly (sizes are never trusted beyond the data). ReadPsf's
// detail names the file; ParsePsf's is the fault alone.
dos::Status ReadPsf(const std::filesystem::path& path, PsfFile& out);
dos::Status ParsePsf(const std::vector<uint8_t>& data, PsfFile& out);

// Builds a CP437 font of `height` rows from `files` in order of preference:
// each glyph comes from the first file whose Unicode table has it (taking
// its top `height` rows). Glyphs that no file has are left blank.
// Returns the number of CP437 codes 1..255 left blank.
int BuildCp437Font(const std::vector<PsfFile>& files, int height, Font& out);

}  // namespace dospc
