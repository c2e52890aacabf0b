// Buffered output for the converters: text and bytes are composed in one
// large buffer and handed to the stream in big blocks, so a conversion costs
// little more than the copy of its result.
//
// Hot paths compose through a cursor: Begin(n) gives room for n bytes, the
// free functions below write at the cursor and return it advanced, End()
// takes it back. Keeping the cursor in a local lets the compiler keep it in
// a register (a member would be reloaded after every byte stored).
//
// Write errors are sticky: once a block fails to go out, everything after it
// is dropped and Close() reports the failure.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace outbuf {

template <size_t N>
inline char* Lit(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}
inline char* Str(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}
inline char* Byte(char* p, std::uint8_t b) {
  *p = static_cast<char>(b);
  return p + 1;
}
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal, at most 11 characters for 32 bits. REQUIRES room for 11 bytes
// even when fewer are written: values below 10^8 (every coordinate) are
// composed as eight digits in one word, stored whole and the cursor advanced
// past the significant ones, without a branch on their number.
inline char* Int(char* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  if (u >= 100000000u) return std::to_chars(p, p + 11, u).ptr;
  auto pair = [](std::uint32_t d) {
    std::uint16_t w;
    std::memcpy(&w, kDigitPairs + 2 * d, 2);
    return static_cast<std::uint64_t>(w);
  };
  if (u < 10000) {  // most coordinates: four digits in half a word
    std::uint32_t four;
    int n = 1 + (u >= 10) + (u >= 100) + (u >= 1000);
    if constexpr (std::endian::native == std::endian::little)
      four = static_cast<std::uint32_t>(pair(u / 100) | pair(u % 100) << 16) >> (8 * (4 - n));
    else
      four = static_cast<std::uint32_t>(pair(u / 100) << 16 | pair(u % 100)) << (8 * (4 - n));
    std::memcpy(p, &four, 4);
    return p + n;
  }
  const std::uint32_t hi = u / 10000, lo = u % 10000;
  // Digits in memory order: the most significant first.
  std::uint64_t digits;
  if constexpr (std::endian::native == std::endian::little) {
    digits = pair(hi / 100) | pair(hi % 100) << 16 | pair(lo / 100) << 32 | pair(lo % 100) << 48;
  } else {
    digits = pair(hi / 100) << 48 | pair(hi % 100) << 32 | pair(lo / 100) << 16 | pair(lo % 100);
  }
  const int n = 1 + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000) + (u >= 100000) + (u >= 1000000) +
                (u >= 10000000);
  // Drop the leading zeros.
  if constexpr (std::endian::native == std::endian::little)
    digits >>= 8 * (8 - n);
  else
    digits <<= 8 * (8 - n);
  std::memcpy(p, &digits, 8);
  return p + n;
}

inline char* LE16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
  return p + 2;
}
// An IEEE double, low byte first.
inline char* Double(char* p, double d) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &d, 8);
  } else {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(bits >> (8 * i));
  }
  return p + 8;
}

}  // namespace outbuf

class OutBuf {
 public:
  static constexpr size_t kCapacity = size_t{1} << 18;
  // The most one Begin() may ask for.
  static constexpr size_t kMaxReserve = 4096;

  // Takes `f` over: Close() or the destructor closes it.
  explicit OutBuf(std::FILE* f) : f_(f), buf_(new char[kCapacity]) {
    // Blocks go straight to the file; the stream's own buffer would only
    // copy them once more.
    std::setvbuf(f_, nullptr, _IONBF, 0);
  }
  ~OutBuf() {
    if (f_) std::fclose(f_);
  }
  OutBuf(const OutBuf&) = delete;
  OutBuf& operator=(const OutBuf&) = delete;

  // Cursor with room for `n` bytes (n <= kMaxReserve).
  char* Begin(size_t n) {
    if (kCapacity - len_ < n) Drain();
    return buf_.get() + len_;
  }
  // REQUIRES: `end` is a cursor from the last Begin(), advanced by no more
  // than it asked for.
  void End(char* end) { len_ = static_cast<size_t>(end - buf_.get()); }

  void Put(std::string_view s) {
    if (s.size() > kMaxReserve) {
      Drain();
      WriteBlock(s.data(), s.size());
      return;
    }
    End(outbuf::Str(Begin(s.size()), s));
  }
  void Put(char c) { End(outbuf::Byte(Begin(1), static_cast<std::uint8_t>(c))); }
  void PutInt(std::int32_t v) { End(outbuf::Int(Begin(11), v)); }

  bool failed() const { return failed_; }

  // Writes what is buffered and flushes the stream; false after any failure.
  bool Flush() {
    Drain();
    if (!failed_ && std::fflush(f_) != 0) failed_ = true;
    return !failed_;
  }
  // Flushes and closes the stream; false when anything failed on the way.
  bool Close() {
    bool good = Flush();
    good = std::fclose(f_) == 0 && good;
    f_ = nullptr;
    return good;
  }

 private:
  void Drain() {
    WriteBlock(buf_.get(), len_);
    len_ = 0;
  }
  void WriteBlock(const char* data, size_t n) {
    if (n == 0 || failed_) return;
    if (std::fwrite(data, 1, n, f_) != n) failed_ = true;
  }

  std::FILE* f_;
  std::unique_ptr<char[]> buf_;
  size_t len_ = 0;
  bool failed_ = false;
};
