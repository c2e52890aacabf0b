#include "plot/core/plotread.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace plot {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Character classes of the token and number rules.
enum : std::uint8_t {
  kBeforeToken = 1,   // LF, CR, space, ETX, ',', ';'
  kBeforeSecond = 2,  // LF, CR, space, ';'
  kBeforeNumber = 4,  // LF, CR, ',', space, ';'
  kNumber = 8,        // digits, '-', '+', '.'
  kLineEnd = 16,      // LF, CR
};

constexpr std::array<std::uint8_t, 256> Build_classes() {
  std::array<std::uint8_t, 256> t{};
  for (int c : {'\n', '\r'}) t[c] = kBeforeToken | kBeforeSecond | kBeforeNumber | kLineEnd;
  t[' '] = kBeforeToken | kBeforeSecond | kBeforeNumber;
  t[';'] = kBeforeToken | kBeforeSecond | kBeforeNumber;
  t[','] = kBeforeToken | kBeforeNumber;
  t[3] = kBeforeToken;
  for (int c = 0; c < 256; ++c)
    if (Is_number_start(c)) t[c] |= kNumber;
  return t;
}

constexpr std::array<std::uint8_t, 256> kClass = Build_classes();

// kEnd is in no class.
inline bool In(int c, std::uint8_t cls) { return c >= 0 && (kClass[c] & cls) != 0; }

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Is_flag(int c) {
  switch (c & 0x7F) {
    case '7': case ':': case '<': case '=': case '>': return true;
    default: return false;
  }
}

std::int32_t Saturating_sum(std::int32_t a, std::int32_t b) {
  return Trunc_to_int32(static_cast<double>(a) + static_cast<double>(b));
}

// Decode_pe_number with its first character already read.
std::int32_t Decode_pe_from(PlotReader& r, int c, bool eight_bit, std::int32_t fraction_bits, PeEnd* how) {
  const int limit = eight_bit ? 191 : 95;
  const double base = eight_bit ? 64.0 : 32.0;
  std::array<int, kMaxPeDigits> digits;
  int n = 0;
  PeEnd end = PeEnd::Cut;
  for (;;) {
    if (c == PlotReader::kEnd) break;
    if (c == ';') {
      r.Unget();
      break;
    }
    if (c >= limit) {
      digits[n++] = c - limit;
      end = PeEnd::Final;
      break;
    }
    digits[n++] = c - 63;
    if (n == kMaxPeDigits) {
      end = PeEnd::Cap;
      break;
    }
    c = Read_pe_char(r);
  }
  if (how) *how = end;
  std::int32_t magnitude = 0;
  for (int k = n - 1; k >= 0; --k) magnitude = Trunc_to_int32(magnitude * base + digits[k]);
  const std::int32_t half = magnitude / 2;
  const std::int32_t value = magnitude % 2 != 0 ? -half : half;
  if (fraction_bits == 0) return value;
  // Beyond +-2000 bits the result is 0 or saturated anyway.
  const int bits = fraction_bits > 2000 ? 2000 : fraction_bits < -2000 ? -2000 : static_cast<int>(fraction_bits);
  return Trunc_to_int32(std::ldexp(static_cast<double>(value), -bits));
}

}  // namespace

PlotReader::PlotReader(std::FILE* f, PlotDialect dialect)
    : f_(f),
      dialect_(dialect),
      terminator_(Terminator(dialect)),
      separator_(Separator(dialect)),
      buf_(new std::uint8_t[kMaxRewind + kChunk]) {}

int PlotReader::Get_slow() {
  if (at_end_) return kEnd;
  // Keep the last bytes so that a Mark() taken just before stays valid.
  if (end_ > static_cast<std::size_t>(kMaxRewind)) {
    std::memmove(buf_.get(), buf_.get() + end_ - kMaxRewind, kMaxRewind);
    origin_ += static_cast<long long>(end_ - kMaxRewind);
    pos_ = end_ = kMaxRewind;
  }
  const std::size_t got = f_ ? std::fread(buf_.get() + end_, 1, kChunk, f_) : 0;
  if (got == 0) {
    error_ = f_ && std::ferror(f_);
    at_end_ = true;
    return kEnd;
  }
  end_ += got;
  return buf_[pos_++];
}

bool PlotReader::Rewind(long long mark) {
  if (mark < origin_ || mark > position() || position() - mark > kMaxRewind) return false;
  pos_ = static_cast<std::size_t>(mark - origin_);
  at_end_ = false;
  return true;
}

namespace {

// Read_mnemonic on the bytes read ahead, without a call per byte; false
// (nothing consumed) where the buffer ends before the token does.
bool Scan_mnemonic(PlotReader& r, Token& t) {
  const std::uint8_t* const start = r.ahead();
  const std::uint8_t* const end = start + r.ahead_size();
  const std::uint8_t* p = start;
  while (p != end && (kClass[*p] & kBeforeToken) != 0) ++p;
  if (p == end) return false;
  const std::uint8_t c = *p++;
  t.text[0] = static_cast<char>(c);
  t.length = 1;
  const bool second = r.dialect() == PlotDialect::DMPL ? (c == 'E' || c == 'C') : !Is_number_start(c);
  if (second) {
    while (p != end && (kClass[*p] & kBeforeSecond) != 0) ++p;
    if (p == end) return false;
    t.text[1] = static_cast<char>(*p++);
    t.length = 2;
  }
  t.text[0] = Upper(t.text[0]);
  t.text[1] = Upper(t.text[1]);
  r.Consume(static_cast<std::size_t>(p - start));
  return true;
}

}  // namespace

int Number_token_ahead(PlotReader& r) {
  const std::uint8_t* const start = r.ahead();
  const std::uint8_t* const end = start + r.ahead_size();
  const std::uint8_t* p = start;
  while (p != end && (kClass[*p] & kBeforeToken) != 0) ++p;
  if (p == end || (kClass[*p] & kNumber) == 0) return -1;
  r.Consume(static_cast<std::size_t>(p - start));
  return *p;
}

Token Read_mnemonic(PlotReader& r) {
  Token t;
  if (Scan_mnemonic(r, t)) return t;
  t = Token();
  int c = r.Get();
  while (In(c, kBeforeToken)) c = r.Get();
  if (c == PlotReader::kEnd) {
    t.text[0] = static_cast<char>(0xFF);
    t.length = 1;
    t.end = true;
    return t;
  }
  t.text[0] = static_cast<char>(c);
  t.length = 1;
  const bool second = r.dialect() == PlotDialect::DMPL ? (c == 'E' || c == 'C') : !Is_number_start(c);
  if (second) {
    c = r.Get();
    while (In(c, kBeforeSecond)) c = r.Get();
    if (c != PlotReader::kEnd) t.text[t.length++] = static_cast<char>(c);
  }
  t.text[0] = Upper(t.text[0]);
  t.text[1] = Upper(t.text[1]);
  return t;
}

float Number_text_value(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  // Plain integers, by far the most common, are converted directly; up to
  // nine digits they are exact in a double, as strtod would give them.
  {
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) ++q;
    if (q != end && end - q <= 9) {
      std::int32_t n = 0;
      const char* d = q;
      while (d != end && *d >= '0' && *d <= '9') n = n * 10 + (*d++ - '0');
      if (d == end) return static_cast<float>(negative ? -static_cast<double>(n) : static_cast<double>(n));
    }
  }
  // from_chars reads what strtod reads, except for a leading '+'.
  if (p != end && *p == '+') {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) return 0.0f;
  }
  double v = 0.0;
  const auto result = std::from_chars(p, end, v, std::chars_format::fixed);
  if (result.ec == std::errc::invalid_argument) return 0.0f;
  return static_cast<float>(v);
}

namespace {

// The plain integer case of Read_number on the bytes read ahead: blanks, an
// optional '-', one to nine digits, then a byte that ends the number. false
// (nothing consumed) for anything else, or where the buffer ends first.
bool Scan_integer(PlotReader& r, float& value) {
  const std::uint8_t* const start = r.ahead();
  const std::size_t size = r.ahead_size();
  // Room for the sign, nine digits and the byte after them.
  constexpr std::size_t kRoom = 11;
  if (size <= kRoom) return false;
  const std::uint8_t* const limit = start + (size - kRoom);
  const std::uint8_t* p = start;
  while ((kClass[*p] & kBeforeNumber) != 0) {
    if (++p == limit) return false;
  }
  const bool negative = *p == '-';
  p += negative;
  // Eight bytes at once (at least eleven lie ahead): the digits before the
  // first other byte, valued together. A byte b is a digit when its high
  // nibble is 3 and b + 6 keeps it so; a carry out of a byte of 0xFA or
  // more reaches only bytes after that non-digit.
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3333333333333333ull;
  const std::uint64_t test = (word & kHigh) | (((word + 0x0606060606060606ull) & kHigh) >> 4);
  const std::uint64_t other = test ^ kThrees;  // nonzero bytes: not digits
  const int count = other == 0 ? 8 : std::countr_zero(other) / 8;
  if (count == 0) return false;
  // The digits to the top bytes, zeros (as digit 0) below them, then pairs,
  // fours and eights of digits combined.
  std::uint64_t v = (word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
  std::uint32_t n = static_cast<std::uint32_t>(v);
  p += count;
  if (count == 8 && static_cast<unsigned>(*p - '0') <= 9) n = n * 10 + static_cast<unsigned>(*p++ - '0');
  if ((kClass[*p] & (kNumber | kLineEnd)) != 0) return false;
  if (*p == static_cast<std::uint8_t>(r.separator())) ++p;
  r.Consume(static_cast<std::size_t>(p - start));
  value = static_cast<float>(negative ? -static_cast<double>(n) : static_cast<double>(n));
  return true;
}

}  // namespace

float Read_number(PlotReader& r) {
  if (float v; Scan_integer(r, v)) return v;
  std::array<char, kNumberTextSize> text;
  int length = 0;
  int c = r.Get();
  while (In(c, kBeforeNumber)) c = r.Get();
  // A plain integer of up to nine digits, optionally negative, by far the
  // most common, is valued as it is read (exactly what its text gives).
  bool negative = false;
  if (c == '-') {
    negative = true;
    text[length++] = '-';
    c = r.Get();
  }
  std::int32_t n = 0;
  int digits = 0;
  while (c >= '0' && c <= '9' && digits < 9) {
    n = n * 10 + (c - '0');
    text[length++] = static_cast<char>(c);
    ++digits;
    c = r.Get();
  }
  if (digits > 0 && !In(c, kNumber | kLineEnd)) {
    if (c != r.separator()) r.Unget();
    return static_cast<float>(negative ? -static_cast<double>(n) : static_cast<double>(n));
  }
  // Anything else: the rest of the run, then its value as text.
  while (In(c, kNumber | kLineEnd)) {
    if (!In(c, kLineEnd) && length < kNumberTextSize) text[length++] = static_cast<char>(c);
    c = r.Get();
  }
  if (c != r.separator()) r.Unget();
  return Number_text_value(std::string_view(text.data(), static_cast<std::size_t>(length)));
}

bool Probe_terminator(PlotReader& r) {
  if (r.Get() == r.terminator()) return true;
  r.Unget();
  return false;
}

int Read_parameters(PlotReader& r, std::span<float> out) {
  int count = 0;
  const bool terminator_ends = r.terminator() != ' ';
  for (;;) {
    int c = r.Get();
    while (c == '\n' || c == '\r' || c == ' ' || c == ',') c = r.Get();
    if (c == PlotReader::kEnd) return count;
    if (terminator_ends && c == r.terminator()) return count;
    r.Unget();
    if (!Is_number_start(c)) return count;
    const float v = Read_number(r);
    if (static_cast<std::size_t>(count) < out.size()) out[static_cast<std::size_t>(count)] = v;
    ++count;
  }
}

PlotPoint Read_coordinate_pair(PlotReader& r, const PlotState& state) {
  const float x = Read_number(r);
  const float y = Read_number(r);
  if (state.Absolute) return {Trunc_to_int32(x), Trunc_to_int32(y)};
  return {Trunc_to_int32(static_cast<double>(state.CurX) + x), Trunc_to_int32(static_cast<double>(state.CurY) + y)};
}

int Read_pe_char(PlotReader& r) {
  const int c = r.Get();
  if (c != '\r') return c;
  if (r.Get() == '\n') return r.Get();
  r.Unget();
  return c;
}

std::int32_t Decode_pe_number(PlotReader& r, bool eight_bit, std::int32_t fraction_bits, PeEnd* how) {
  return Decode_pe_from(r, Read_pe_char(r), eight_bit, fraction_bits, how);
}

bool Parse_pe(PlotReader& r, PlotState& s, bool& pen_down, PeSink& sink) {
  const bool saved_pen = pen_down;
  pen_down = true;
  bool eight_bit = true;
  std::int32_t fraction_bits = 0;
  bool absolute = false;
  int last = 0;  // the flag handled last, 0 after a pair
  for (;;) {
    const int c = Read_pe_char(r);
    if (c == PlotReader::kEnd || c == ';') break;
    if (Is_flag(c)) {
      last = c & 0x7F;
      PeEnd how = PeEnd::Final;
      switch (last) {
        case '7': eight_bit = false; break;
        case ':': {
          const std::int32_t pen = Decode_pe_number(r, eight_bit, 0, &how);
          if (how != PeEnd::Cut && pen != -1) sink.Select_pen(pen);
          break;
        }
        case '<': pen_down = false; break;
        case '=': absolute = true; break;
        case '>': {
          const std::int32_t bits = Decode_pe_number(r, eight_bit, 0, &how);
          if (how != PeEnd::Cut) fraction_bits = bits;
          break;
        }
      }
      continue;
    }
    last = 0;
    PeEnd how_x = PeEnd::Final, how_y = PeEnd::Final;
    const std::int32_t x = Decode_pe_from(r, c, eight_bit, fraction_bits, &how_x);
    if (how_x == PeEnd::Cut) continue;  // the loop meets the ';' or the end next
    const std::int32_t y = Decode_pe_number(r, eight_bit, fraction_bits, &how_y);
    if (how_y == PeEnd::Cut) continue;
    if (absolute) {
      s.CurX = x;
      s.CurY = y;
    } else {
      s.CurX = Saturating_sum(s.CurX, x);
      s.CurY = Saturating_sum(s.CurY, y);
    }
    absolute = false;
    const PlotPoint to{Scale_to_plotter(s, 0, s.CurX), Scale_to_plotter(s, 1, s.CurY)};
    if (!sink.Move_or_draw(to, pen_down)) return false;
    pen_down = true;
  }
  if (last != '<') pen_down = saved_pen;
  else pen_down = false;
  return true;
}

DeviceControl Read_device_control(PlotReader& r) {
  DeviceControl dc;
  dc.command = r.Get();
  if (dc.command == PlotReader::kEnd || (dc.command != 0 && std::strchr("ABEJKLORY(Z", dc.command) != nullptr))
    return dc;
  const long long mark = r.position();
  for (int i = 0; i <= static_cast<int>(dc.text.size()); ++i) {
    const int c = r.Get();
    if (c == PlotReader::kEnd) break;
    if (c == ':') {
      dc.kind = DeviceControl::Kind::Delimited;
      return dc;
    }
    if (i < static_cast<int>(dc.text.size())) dc.text[dc.length++] = static_cast<char>(c);
  }
  r.Rewind(mark);
  dc.kind = DeviceControl::Kind::SkippedToInitialize;
  dc.length = 0;
  bool after_i = false;
  for (;;) {
    const int c = r.Get();
    if (c == PlotReader::kEnd) break;
    if (after_i && (c == 'N' || c == 'n')) break;
    after_i = c == 'I' || c == 'i';
  }
  return dc;
}

}  // namespace plot
