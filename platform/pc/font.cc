#include "platform/pc/font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/pc/cp437.h"

namespace dospc {
namespace {

constexpr const char* kFontDir = "/usr/share/consolefonts";

dos::Status ReadGzip(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  out.clear();
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");  // also reads uncompressed files
  if (!file) {
    const int error = errno;
    return dos::Status::OpenFailed(error, "cannot open " + path.string());
  }
  uint8_t buffer[16384];
  for (;;) {
    const int n = gzread(file, buffer, sizeof buffer);
    if (n < 0) {
      int code = 0;
      const std::string why = path.string() + ": " + gzerror(file, &code);
      gzclose(file);
      // Z_ERRNO is the host's read failing; anything else is the data.
      return code == Z_ERRNO ? dos::Status::Unreadable(why) : dos::Status::Malformed(why);
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
    if (out.size() > (16u << 20)) {
      gzclose(file);
      return dos::Status::Malformed(path.string() + ": too large for a console font");
    }
  }
  gzclose(file);
  return dos::Status::Ok();
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

}  // namespace

dos::Status ParsePsf(const std::vector<uint8_t>& d, PsfFile& out) {
  out = PsfFile{};
  size_t glyph_bytes = 0;
  size_t table_at = 0;
  bool has_table = false;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const uint8_t mode = d[2];
    out.width = 8;
    out.height = d[3];
    out.glyph_count = (mode & 0x01) ? 512 : 256;
    glyph_bytes = out.height;
    has_table = (mode & 0x06) != 0;
    table_at = 4 + glyph_bytes * out.glyph_count;
    if (d.size() < table_at) {
      return dos::Status::Malformed("truncated PSF1 glyph data");
    }
    out.bitmaps.assign(d.begin() + 4, d.begin() + static_cast<long>(table_at));
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    psf2 = true;
    const uint32_t header_size = Le32(d, 8);
    const uint32_t flags = Le32(d, 12);
    const uint32_t count = Le32(d, 16);
    const uint32_t char_size = Le32(d, 20);
    const uint32_t height = Le32(d, 24);
    const uint32_t width = Le32(d, 28);
    if (width == 0 || width > 8 || height == 0 || height > 64 || char_size != height || count == 0 ||
        count > 65536 || header_size < 32 || header_size > d.size()) {
      return dos::Status::Malformed("unsupported PSF2 header (only fonts up to 8 pixels wide)");
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.glyph_count = static_cast<int>(count);
    glyph_bytes = char_size;
    has_table = (flags & 1) != 0;
    table_at = header_size + static_cast<size_t>(char_size) * count;
    if (d.size() < table_at) {
      return dos::Status::Malformed("truncated PSF2 glyph data");
    }
    out.bitmaps.assign(d.begin() + header_size, d.begin() + static_cast<long>(table_at));
  } else {
    return dos::Status::Malformed("not a PSF font (bad magic number)");
  }
  if (out.height == 0 || out.height > 64) {
    return dos::Status::Malformed("bad glyph height");
  }
  if (!has_table) return dos::Status::Ok();

  size_t pos = table_at;
  for (int glyph = 0; glyph < out.glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (psf2) {
        if (pos >= d.size()) {
          return dos::Status::Malformed("truncated Unicode table");
        }
        const uint8_t b = d[pos];
        if (b == 0xFF) {
          ++pos;
          break;
        }
        if (b == 0xFE) {  // sequences of combining characters follow: not single glyphs
          in_sequence = true;
          ++pos;
          continue;
        }
        std::string_view rest(reinterpret_cast<const char*>(d.data()) + pos, d.size() - pos);
        const size_t before = rest.size();
        std::optional<char32_t> cp = PopUtf8(rest);
        pos += before - rest.size();
        if (!cp) {
          return dos::Status::Malformed("malformed UTF-8 in Unicode table");
        }
        if (!in_sequence) out.map.emplace_back(*cp, glyph);
      } else {
        if (pos + 2 > d.size()) {
          return dos::Status::Malformed("truncated Unicode table");
        }
        const uint16_t u = static_cast<uint16_t>(d[pos] | (d[pos + 1] << 8));
        pos += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) out.map.emplace_back(u, glyph);
      }
    }
  }
  return dos::Status::Ok();
}

dos::Status ReadPsf(const std::filesystem::path& path, PsfFile& out) {
  out = PsfFile{};
  std::vector<uint8_t> data;
  if (dos::Status read = ReadGzip(path, data); !read.ok()) return read;
  if (dos::Status parsed = ParsePsf(data, out); !parsed.ok())
    return dos::Status::Malformed(path.string() + ": " + parsed.detail());
  return dos::Status::Ok();
}

int BuildCp437Font(const std::vector<PsfFile>& files, int height, Font& out) {
  out.height = height;
  out.rows.assign(static_cast<size_t>(256) * height, 0);
  std::vector<std::unordered_map<char32_t, int>> maps;
  for (const PsfFile& f : files) {
    std::unordered_map<char32_t, int> m;
    for (const auto& [cp, glyph] : f.map) m.emplace(cp, glyph);  // first mapping wins
    maps.push_back(std::move(m));
  }
  int blank = 0;
  for (int ch = 0; ch < 256; ++ch) {
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(ch));
    bool found = false;
    for (size_t i = 0; i < files.size() && !found; ++i) {
      if (files[i].height < height) continue;
      auto it = maps[i].find(cp);
      if (it == maps[i].end()) continue;
      const uint8_t* src = files[i].bitmaps.data() + static_cast<size_t>(it->second) * files[i].height;
      for (int r = 0; r < height; ++r) out.rows[static_cast<size_t>(ch) * height + r] = src[r];
      found = true;
    }
    if (!found && ch != 0) ++blank;
  }
  return blank;
}

namespace {

struct FontSource {
  const char* file;
  bool required;
};

[[noreturn]] void FontMissing(const std::string& error) {
  std::fprintf(stderr,
               "dospc: cannot load the VGA font: %s\n"
               "dospc: the console fonts come from the Debian package console-data "
               "(apt-get install console-data)\n",
               error.c_str());
  std::exit(125);
}

Font LoadFont(int height, const std::vector<FontSource>& sources) {
  std::vector<PsfFile> files;
  for (const FontSource& source : sources) {
    PsfFile file;
    const dos::Status read = ReadPsf(std::filesystem::path(kFontDir) / source.file, file);
    if (read.ok()) {
      files.push_back(std::move(file));
    } else if (source.required) {
      FontMissing(read.detail());
    }
  }
  Font font;
  BuildCp437Font(files, height, font);
  return font;
}

}  // namespace

// default8x9 is the VGA ROM's 8x8 set with a ninth row that only continues
// the line-drawing characters; its top eight rows are the 8x8 glyphs, and
// its Unicode table covers all of code page 437. The 8-row Latin fonts fill
// any glyph a future console-data might drop.
const Font& Font8x8() {
  static const Font font = LoadFont(8, {{"default8x9.psf.gz", true},
                                        {"lat1-08.psf.gz", false},
                                        {"Cyr_a8x8.psf.gz", false}});
  return font;
}

const Font& Font8x16() {
  static const Font font = LoadFont(16, {{"default8x16.psf.gz", true}, {"lat1-16.psf.gz", false}});
  return font;
}

}  // namespace dospc
