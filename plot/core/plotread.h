// Reading plot files: the byte source, tokens, numbers and polyline-encoded
// data, shared by the screen interpreter and the translator.
//
// A plot file is streamed, never loaded: PlotReader reads it through its own
// buffer (no stdio call per character) and nothing is kept beyond the small
// buffers named below, so a plot of any length can be read.
//
// End of file: Get() returns kEnd and at_end() becomes true; both stay so.
// A 0xFF byte in the file is an ordinary byte (255) and never ends anything;
// a token read at the end of the file is marked `end` (its text is the single
// byte 0xFF, as the interpreters expect).
//
// Defined results for bad input:
//   - A number longer than kNumberTextSize characters: the rest of its
//     characters are read and dropped, the value is that of the first
//     kNumberTextSize (so a run of 40 digits reads as a 27-digit value).
//   - A missing number (a letter, the end of the file) reads as 0.
//   - Coordinates beyond the int32 range saturate (Trunc_to_int32).
//   - A polyline-encoded number stops at its final digit, at kMaxPeDigits
//     digits (the value of those digits is used), at a `;` or at the end of
//     the file; in the last two cases it is cut short and the pair or flag
//     it belongs to is dropped, and the `;` ends the PE command.
//   - A label, device-control sequence or ignored command's text that never
//     ends is ended by the end of the file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "plot/core/cmdtable.h"
#include "plot/core/emulation.h"
#include "plot/core/plotdialect.h"
#include "plot/core/plotstate.h"

namespace plot {

inline constexpr int kNumberTextSize = 27;  // characters of a number kept
inline constexpr int kMaxPeDigits = 64;     // digits of a PE number kept

// Buffered bytes of a plot file, from the stream's position at construction.
// The stream is read ahead; its own position says nothing about the reader's.
class PlotReader {
 public:
  static constexpr int kEnd = -1;
  // Bytes a Mark() stays valid for.
  static constexpr int kMaxRewind = 16;

  PlotReader(std::FILE* f, PlotDialect dialect);
  PlotReader(const PlotReader&) = delete;
  PlotReader& operator=(const PlotReader&) = delete;

  // The next byte, 0..255, or kEnd.
  int Get() {
    if (pos_ < end_) [[likely]]
      return buf_[pos_++];
    return Get_slow();
  }
  // Pushes back the byte the last Get() returned (nothing after kEnd).
  // REQUIRES: a Get() since the last Unget() or Rewind(): one byte of push-back.
  void Unget() {
    if (!at_end_) --pos_;
  }
  // A read has met the end of the file (or a read error).
  bool at_end() const { return at_end_; }
  bool read_error() const { return error_; }

  PlotDialect dialect() const { return dialect_; }
  char terminator() const { return terminator_; }
  char separator() const { return separator_; }

  // Bytes consumed since the start.
  long long position() const { return origin_ + static_cast<long long>(pos_); }
  // Reads again from `mark` (a position()), which must lie no more than
  // kMaxRewind bytes back; false (and nothing changes) otherwise.
  bool Rewind(long long mark);

  // The bytes read ahead and not yet consumed, for scanners that look at
  // several at once; Consume(n) takes n of them as n Get() calls would.
  // Empty at the end of the buffer: Get() then reads the next block.
  const std::uint8_t* ahead() const { return buf_.get() + pos_; }
  std::size_t ahead_size() const { return end_ - pos_; }
  void Consume(std::size_t n) { pos_ += n; }

 private:
  int Get_slow();

  std::FILE* f_;
  PlotDialect dialect_;
  char terminator_, separator_;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::size_t pos_ = 0, end_ = 0;
  long long origin_ = 0;  // position() of buf_[0]
  bool at_end_ = false;
  bool error_ = false;
};

// A command word or the first character of a number, upper-cased.
struct Token {
  std::array<char, 3> text{};
  std::uint8_t length = 0;  // 1 or 2
  bool end = false;         // the file ended before any character

  std::string_view view() const { return {text.data(), length}; }
  unsigned char first() const { return static_cast<unsigned char>(text[0]); }
};

// Digit, '-', '+' or '.'.
constexpr bool Is_number_start(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }
inline bool Is_number_start(const Token& t) { return !t.end && Is_number_start(t.first()); }
constexpr bool Is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Skips LF, CR, space, ETX, ',' and ';', then reads one character, and a
// second one for HPGL and SPGL unless the first starts a number, or for
// DM/PL when the first is 'E' or 'C' (tested before upper-casing); LF, CR,
// space and ';' before the second are skipped. A file that ends before the
// second character gives a one-character token.
Token Read_mnemonic(PlotReader& r);
// When the next token starts a number and lies in the bytes read ahead:
// consumes what Read_mnemonic skips before it and returns its first byte
// (not consumed), for the interpreter's run of coordinate pairs; -1, and
// nothing consumed, otherwise.
int Number_token_ahead(PlotReader& r);
inline bool Token_is(const Token& t, PlotDialect dialect, int slot) {
  return !t.end && Slot_is(dialect, slot, t.view());
}

// Skips LF, CR, ',', space and ';'; collects number characters (LF and CR
// inside are skipped, so a number may span lines); consumes the separator
// that follows, pushes anything else back. The value goes through single
// precision, as every plot parameter does.
float Read_number(PlotReader& r);
// The value of collected number text as the C library's strtod would give it,
// narrowed to float: the longest leading decimal number, 0 when there is none.
float Number_text_value(std::string_view text);

// Consumes the next character when it is the terminator (true); otherwise
// pushes it back.
bool Probe_terminator(PlotReader& r);

// Reads the numbers an optional parameter list actually holds: up to the
// terminator (consumed) or anything that does not start a number (pushed
// back, so a following mnemonic is kept). Blanks and ',' between are
// skipped; in DM/PL, whose terminator is the separator (a space), only a
// non-number ends the list. Returns how many were found; the first
// out.size() are stored, the rest read and dropped.
int Read_parameters(PlotReader& r, std::span<float> out);

// One coordinate pair: absolute, or added to CurX, CurY (in double precision)
// when state.Absolute is clear; truncated toward zero, saturating.
PlotPoint Read_coordinate_pair(PlotReader& r, const PlotState& state);

// The next character, except that CR directly followed by LF is dropped with
// the LF and the character after them is returned.
int Read_pe_char(PlotReader& r);

enum class PeEnd : std::uint8_t {
  Final,  // ended by its final digit
  Cap,    // kMaxPeDigits digits without a final one: used as read
  Cut,    // a ';' (pushed back) or the end of the file came first
};
// One polyline-encoded number. Digits come least significant first; in
// eight-bit mode (base 64) a character below 191 continues the number with
// the digit c - 63 and one of 191 or above ends it with c - 191; in seven-bit
// mode (base 32) the limit is 95. The lowest bit of the magnitude is the
// sign; the value is the rest divided by 2^fraction_bits, truncated.
std::int32_t Decode_pe_number(PlotReader& r, bool eight_bit, std::int32_t fraction_bits, PeEnd* how = nullptr);

// What the running interpreter does with polyline-encoded data.
class PeSink {
 public:
  virtual ~PeSink() = default;
  // The pen goes to `to` (plotter units: already through Scale_to_plotter),
  // drawing when `pen_down`. false stops the command (the display lost its
  // graphics screen).
  virtual bool Move_or_draw(PlotPoint to, bool pen_down) = 0;
  // A select-pen flag named `pen` (never -1, which PE ignores).
  virtual void Select_pen(std::int32_t pen) = 0;
};

// The parameters of a PE command, up to its ';' (consumed) or the end of the
// file. `pen_down` is the running interpreter's own pen flag (the screen's
// PenDown, the translator's TrPenDown): forced down for the command and
// restored at its end, unless the last thing before the ';' was a pen-up
// flag, which leaves it up. Moves CurX, CurY. Flags and their eighth-bit
// forms: 7 seven-bit mode, : select pen, < pen up for the next pair,
// = next pair absolute, > fraction bits; pens and fraction-bit counts are
// decoded without fraction bits. Returns false only when the sink stopped it.
bool Parse_pe(PlotReader& r, PlotState& state, bool& pen_down, PeSink& sink);

// Device control (ESC and one more character): reads the command character;
// unless it is one of A B E J K L O R Y ( Z, up to ten parameter characters
// and a ':' follow. Without a ':' within them the characters are read again
// and skipped through the next "IN" (either case), or to the end of the file.
struct DeviceControl {
  enum class Kind : std::uint8_t { Plain, Delimited, SkippedToInitialize };
  Kind kind = Kind::Plain;
  int command = PlotReader::kEnd;  // the character after the token
  std::array<char, 10> text{};     // Delimited: the characters before ':'
  std::uint8_t length = 0;
  std::string_view view() const { return {text.data(), length}; }
};
DeviceControl Read_device_control(PlotReader& r);

// Reads label text up to `terminator` (consumed), handing each character to
// `each`, which returns false to stop (the character stays consumed).
enum class LabelEnd : std::uint8_t { Terminator, EndOfFile, Stopped };
template <class Each>
LabelEnd Read_label_text(PlotReader& r, int terminator, Each&& each) {
  for (;;) {
    const int c = r.Get();
    if (c == PlotReader::kEnd) return LabelEnd::EndOfFile;
    if (c == terminator) return LabelEnd::Terminator;
    if (!each(static_cast<unsigned char>(c))) return LabelEnd::Stopped;
  }
}

}  // namespace plot
