// The PC's character set, code page 437, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dospc {

// Unicode code point of the glyph the PC shows for `ch`; the control range
// 0x01-0x1F and 0x7F are the picture glyphs (smileys, arrows, house).
// 0x00 maps to U+0000, which the PC shows as a blank cell.
char32_t Cp437ToUnicode(uint8_t ch);

// The CP437 code showing `cp`, if there is one.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// Appends `cp` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 sequence from the front of `text`, removing it.
// Returns nullopt (and removes one byte) on a malformed sequence.
std::optional<char32_t> PopUtf8(std::string_view& text);

}  // namespace dospc
