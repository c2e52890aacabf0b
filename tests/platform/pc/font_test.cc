// The VGA fonts from the console fonts, and the PSF reader on bad input.
#include "platform/pc/font.h"

#include <gtest/gtest.h>

#include "platform/pc/cp437.h"

namespace platform_test {
namespace {

// A glyph row is one byte, so a single nonzero byte among the font's rows means something is
// drawn.
bool Blank(const dospc::Font& f, int ch) {
  for (int r = 0; r < f.height; ++r) {
    if (f.Glyph(static_cast<uint8_t>(ch))[r]) return false;
  }
  return true;
}

TEST(Fonts, EveryCodePage437GlyphIsThere) {
  for (const dospc::Font* f : {&dospc::Font8x8(), &dospc::Font8x16()}) {
    SCOPED_TRACE(f->height);
    // Codes 0 and 255 stay outside the loop; 0 and the space are checked for blankness below.
    for (int ch = 1; ch < 255; ++ch) {
      if (ch == ' ') continue;
      EXPECT_FALSE(Blank(*f, ch)) << "glyph " << ch;
    }
    EXPECT_TRUE(Blank(*f, ' '));
    EXPECT_TRUE(Blank(*f, 0));
  }
}

TEST(Fonts, EightByEightIsTheRomShape) {
  // The VGA ROM's 8 x 8 'A' and full-block: line-drawing characters run to
  // the cell's edges.
  const uint8_t a[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  const dospc::Font& f = dospc::Font8x8();
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f.Glyph('A')[r], a[r]) << r;
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f.Glyph(0xDB)[r], 0xFF);
  // Only the two middle columns are tested, in all eight rows, so a gap at the top or bottom edge
  // fails.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f.Glyph(0xB3)[r] & 0x18, 0x18);  // │ top to bottom
}

// Builds a PSF1 file in memory: a 4-byte header, 256 glyphs of `height` bytes, then an optional
// Unicode table. A small glyph_bytes_kept cuts the glyph data short: Psf1(16, false, 100) holds
// 100 of the 4096 bytes its header promises. Passing ~size_t{0} keeps everything.
std::vector<uint8_t> Psf1(int height, bool with_table, size_t glyph_bytes_kept) {
  std::vector<uint8_t> d = {0x36, 0x04, static_cast<uint8_t>(with_table ? 0x02 : 0x00),
                            static_cast<uint8_t>(height)};
  std::vector<uint8_t> glyphs(static_cast<size_t>(256) * height, 0);
  // Marks the top row of 'A', at offset 65 * 8 = 520 for height 8, so a test can tell that glyph
  // from the zeroed rest.
  glyphs['A' * height] = 0x81;
  glyphs.resize(std::min(glyphs.size(), glyph_bytes_kept));
  d.insert(d.end(), glyphs.begin(), glyphs.end());
  if (with_table && glyph_bytes_kept >= static_cast<size_t>(256) * height) {
    // Each entry maps glyph g to code point g, low byte first, and ends with 0xFFFF, which makes 4
    // bytes per glyph.
    for (int g = 0; g < 256; ++g) {
      d.push_back(static_cast<uint8_t>(g));
      d.push_back(0);
      d.push_back(0xFF);
      d.push_back(0xFF);
    }
  }
  return d;
}

TEST(Psf, ReadsTheUnicodeTable) {
  dospc::PsfFile file;
  std::string error;
  ASSERT_TRUE(dospc::ParsePsf(Psf1(8, true, ~size_t{0}), file, error)) << error;
  EXPECT_EQ(file.glyph_count, 256);
  dospc::Font font;
  // Latin-1 order: code points below 0x80 and the Latin-1 letters map;
  // the picture glyphs of 0x01-0x1F do not.
  const int blank = dospc::BuildCp437Font({file}, 8, font);
  EXPECT_EQ(font.Glyph('A')[0], 0x81);
  // The table stops at U+00FF, so line-drawing characters such as 0xB3 (U+2502) find no glyph
  // either and push the count past the 31 codes 0x01-0x1F.
  EXPECT_GT(blank, 31);
}

TEST(Psf, MalformedFilesAreErrorsNotCrashes) {
  struct Bad {
    const char* what;
    std::vector<uint8_t> data;
    const char* error;
  };
  // No glyph bytes follow this header, so the width has to be refused before glyph data is looked
  // for.
  std::vector<uint8_t> psf2_wide = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                    1, 0, 0, 0, 32, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0};
  std::vector<uint8_t> no_end = Psf1(8, true, ~size_t{0});
  // Removing 3 of the last entry's 4 bytes leaves half a code point and no terminator.
  no_end.resize(no_end.size() - 3);
  const Bad cases[] = {
      {"empty", {}, "not a PSF font (bad magic number)"},
      {"short glyphs", Psf1(16, false, 100), "truncated PSF1 glyph data"},
      {"table cut off", no_end, "truncated Unicode table"},
      {"sixteen wide", psf2_wide, "unsupported PSF2 header (only fonts up to 8 pixels wide)"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    dospc::PsfFile file;
    std::string error;
    EXPECT_FALSE(dospc::ParsePsf(c.data, file, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(Cp437, RoundTripsThroughUnicode) {
  for (int ch = 1; ch < 256; ++ch) {
    const auto back = dospc::UnicodeToCp437(dospc::Cp437ToUnicode(static_cast<uint8_t>(ch)));
    ASSERT_TRUE(back.has_value()) << ch;
    EXPECT_EQ(*back, ch);
  }
  std::string s;
  dospc::AppendUtf8(s, dospc::Cp437ToUnicode(0xC9));
  // 0xC9 is U+2554, whose bits split 0010, 010101, 010100 into the bytes E2, 95, 94.
  EXPECT_EQ(s, "\xE2\x95\x94");  // ╔
}

}  // namespace
}  // namespace platform_test
