// The VGA fonts from the console fonts, and the PSF reader on bad input.
#include "platform/pc/font.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include "platform/pc/cp437.h"
#include "tests/support/run.h"

namespace platform_test {
namespace {

bool Blank(const dospc::Font& f, int ch) {
  for (int r = 0; r < f.height; ++r) {
    if (f.Glyph(static_cast<uint8_t>(ch))[r]) return false;
  }
  return true;
}

TEST(Fonts, EveryCodePage437GlyphIsThere) {
  for (const dospc::Font* f : {&dospc::Font8x8(), &dospc::Font8x16()}) {
    SCOPED_TRACE(f->height);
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
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f.Glyph(0xB3)[r] & 0x18, 0x18);  // │ top to bottom
}

std::vector<uint8_t> Psf1(int height, bool with_table, size_t glyph_bytes_kept) {
  std::vector<uint8_t> d = {0x36, 0x04, static_cast<uint8_t>(with_table ? 0x02 : 0x00),
                            static_cast<uint8_t>(height)};
  std::vector<uint8_t> glyphs(static_cast<size_t>(256) * height, 0);
  glyphs['A' * height] = 0x81;
  glyphs.resize(std::min(glyphs.size(), glyph_bytes_kept));
  d.insert(d.end(), glyphs.begin(), glyphs.end());
  if (with_table && glyph_bytes_kept >= static_cast<size_t>(256) * height) {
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
  const dos::Status parsed = dospc::ParsePsf(Psf1(8, true, ~size_t{0}), file);
  ASSERT_TRUE(parsed.ok()) << parsed.detail();
  EXPECT_EQ(file.glyph_count, 256);
  dospc::Font font;
  // Latin-1 order: code points below 0x80 and the Latin-1 letters map;
  // the picture glyphs of 0x01-0x1F do not.
  const int blank = dospc::BuildCp437Font({file}, 8, font);
  EXPECT_EQ(font.Glyph('A')[0], 0x81);
  EXPECT_GT(blank, 31);
}

TEST(Psf, MalformedFilesAreErrorsNotCrashes) {
  struct Bad {
    const char* what;
    std::vector<uint8_t> data;
    const char* error;
  };
  std::vector<uint8_t> psf2_wide = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                    1, 0, 0, 0, 32, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0};
  std::vector<uint8_t> no_end = Psf1(8, true, ~size_t{0});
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
    const dos::Status parsed = dospc::ParsePsf(c.data, file);
    EXPECT_EQ(parsed.code(), dos::Status::Code::kMalformed);
    EXPECT_EQ(parsed.detail(), c.error);
  }
}

std::vector<unsigned char> Gzip(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size())) + 32;
  std::vector<unsigned char> out(size);
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // gzip wrapper
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The file reader's outcomes; their detail is the text the missing-font
// message quotes after "cannot load the VGA font: ".
TEST(Psf, FileFailuresByKind) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> good = Psf1(8, true, ~size_t{0});
  std::vector<unsigned char> cut = Gzip(good);
  cut.resize(cut.size() / 2);
  testsupport::WriteBytes(dir / "good.psf.gz", Gzip(good));
  testsupport::WriteBytes(dir / "plain.psf", {good.begin(), good.end()});
  testsupport::WriteBytes(dir / "cut.psf.gz", cut);
  testsupport::WriteBytes(dir / "short.psf", {0x36, 0x04, 0x00, 0x10, 0x00});
  std::filesystem::create_directory(dir / "folder.psf");
  const std::string d = dir.path().string() + "/";
  struct Case {
    const char* file;
    dos::Status::Code code;
    std::string detail;
  };
  const Case cases[] = {
      {"good.psf.gz", dos::Status::Code::kOk, ""},
      {"plain.psf", dos::Status::Code::kOk, ""},
      {"missing.psf.gz", dos::Status::Code::kNotFound, "cannot open " + d + "missing.psf.gz"},
      {"folder.psf", dos::Status::Code::kUnreadable, d + "folder.psf: "},
      {"cut.psf.gz", dos::Status::Code::kMalformed, d + "cut.psf.gz: "},
      {"short.psf", dos::Status::Code::kMalformed, d + "short.psf: truncated PSF1 glyph data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dospc::PsfFile file;
    const dos::Status read = dospc::ReadPsf(dir / c.file, file);
    EXPECT_EQ(read.code(), c.code) << read.detail();
    // Where the data gives out in a cut file, and the host's words for a
    // failed read, are not ours to fix: the start of the detail is.
    EXPECT_EQ(read.detail().substr(0, c.detail.size()), c.detail);
    if (read.ok()) {
      EXPECT_EQ(file.glyph_count, 256);
    }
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
  EXPECT_EQ(s, "\xE2\x95\x94");  // ╔
}

}  // namespace
}  // namespace platform_test
