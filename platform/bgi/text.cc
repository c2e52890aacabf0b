// Text in the 8 x 8 default font.
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/bgi/state.h"
#include "platform/pc/font.h"

namespace bgi {
namespace {

using internal::S;
using internal::State;

// Draws `text` with its reference point at (x, y), viewport coordinates.
void DrawText(long long x, long long y, const char* text) {
  const State& s = S();
  const long long n = static_cast<long long>(std::strlen(text));
  if (n == 0) return;
  const long long size = s.char_size;
  const long long cell = 8 * size;
  const long long length = n * cell;  // along the reading direction
  const bool vertical = s.direction == VERT_DIR;
  const long long extent_x = vertical ? cell : length;
  const long long extent_y = vertical ? length : cell;
  long long bx = x + s.viewport.left;
  long long by = y + s.viewport.top;
  if (s.horiz == CENTER_TEXT) bx -= extent_x / 2;
  if (s.horiz == RIGHT_TEXT) bx -= extent_x - 1;
  if (s.vert == CENTER_TEXT) by -= extent_y / 2;
  if (s.vert == BOTTOM_TEXT) by -= extent_y - 1;

  const raster::Surface surf = internal::Surface();
  const raster::ClipRect clip = internal::Clip();
  const uint8_t color = internal::MaskColor(s.color);
  const dospc::Font& font = dospc::Font8x8();
  for (long long k = 0; k < n; ++k) {
    const long long ox = vertical ? bx : bx + k * cell;
    const long long oy = vertical ? by + (n - 1 - k) * cell : by;
    // The default font is clipped a whole character at a time.
    if (!clip.Contains(ox, oy) || !clip.Contains(ox + cell - 1, oy + cell - 1)) continue;
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(text[k]));
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if (!(glyph[gy] & (0x80 >> gx))) continue;
        // Vertical text is turned a quarter counter-clockwise.
        const long long px = ox + (vertical ? gy : gx) * size;
        const long long py = oy + (vertical ? 7 - gx : gy) * size;
        for (long long yy = 0; yy < size; ++yy) {
          uint8_t* row = surf.pixels + static_cast<size_t>(py + yy) * surf.width + static_cast<size_t>(px);
          std::memset(row, color, static_cast<size_t>(size));
        }
      }
    }
  }
}

}  // namespace

void outtext(const char* textstring) {
  State& s = S();
  if (!internal::Ready()) return;
  DrawText(s.cp_x, s.cp_y, textstring);
  if (s.direction == HORIZ_DIR && s.horiz == LEFT_TEXT) s.cp_x += textwidth(textstring);
  dospc::Machine().Touch();
}

void outtextxy(int x, int y, const char* textstring) {
  if (!internal::Ready()) return;
  DrawText(x, y, textstring);
  dospc::Machine().Touch();
}

void settextstyle(int font, int direction, int charsize) {
  State& s = S();
  if (font < DEFAULT_FONT || font > BOLD_FONT) {
    s.error = grInvalidFontNum;
    return;
  }
  if (direction != HORIZ_DIR && direction != VERT_DIR) {
    s.error = grError;
    return;
  }
  // The stroked fonts' files do not exist here; BGI keeps the bitmap font
  // when a font file cannot be found.
  if (font != DEFAULT_FONT) s.error = grFontNotFound;
  s.font = DEFAULT_FONT;
  s.direction = direction;
  s.char_size = charsize < 1 ? 1 : (charsize > 10 ? 10 : charsize);
}

void settextjustify(int horiz, int vert) {
  State& s = S();
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    s.error = grError;
    return;
  }
  s.horiz = horiz;
  s.vert = vert;
}

// Scales stroked fonts only; the bitmap font keeps its whole-number sizes.
void setusercharsize(int, int, int, int) {}

void gettextsettings(textsettingstype* info) {
  const State& s = S();
  info->font = s.font;
  info->direction = s.direction;
  info->charsize = s.char_size;
  info->horiz = s.horiz;
  info->vert = s.vert;
}

int textwidth(const char* textstring) { return static_cast<int>(std::strlen(textstring)) * 8 * S().char_size; }

int textheight(const char*) { return 8 * S().char_size; }

}  // namespace bgi
