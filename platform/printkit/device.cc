// Device descriptions: the 444-byte records of the printer libraries.
#include <algorithm>
#include <cstring>

#include "platform/printkit/printkit.h"

namespace printkit {
namespace {

// Translates between a Device and its fixed-size byte record. Numbers are stored in 16 bits, low
// byte first, and byte sequences as a length followed by the bytes. Both directions refuse a zero
// resolution, an unknown language and, for the two ESC/P languages, a pin count other than 8 or
// 24. A false return may leave the output partly filled, so callers must go by the result.
constexpr char kTag[4] = {'P', 'D', 'T', '1'};

// Bits above the low 16 are dropped without notice, which is why Encode_device checks the ranges
// first. 360 (0x168) is stored as 0x68, 0x01.
void Put16(DeviceRecord& r, int at, int v) {
  r[at] = static_cast<std::uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

int Get16(std::span<const std::uint8_t, kDeviceSize> r, int at) { return r[at] | (r[at + 1] << 8); }

// One byte of the field holds the length, so at most kSequenceSize - 1 bytes fit. The count marks
// the end, not a terminator, so zero bytes may be part of a sequence.
bool PutSequence(DeviceRecord& r, int at, const std::string& bytes) {
  if (bytes.size() >= kSequenceSize) return false;
  r[at] = static_cast<std::uint8_t>(bytes.size());
  std::memcpy(r.data() + at + 1, bytes.data(), bytes.size());
  return true;
}

// A stored length beyond the field's capacity is cut to kSequenceSize - 1, so the copy stays
// inside its own field.
std::string GetSequence(std::span<const std::uint8_t, kDeviceSize> r, int at) {
  const int n = std::min<int>(r[at], kSequenceSize - 1);
  return std::string(reinterpret_cast<const char*>(r.data() + at + 1), static_cast<std::size_t>(n));
}

bool Known(int language) { return language >= 1 && language <= 4; }

}  // namespace

bool Encode_device(const Device& d, DeviceRecord& out) {
  out.fill(0);
  // The name must leave room for its terminating zero, and a zero inside it would cut it short
  // when decoded.
  if (d.name.size() >= kNameSize || d.name.find('\0') != std::string::npos) return false;
  const int numbers[] = {d.xdpi, d.ydpi, d.esc_mode, d.pins, d.width_dots, d.page_dots, d.left_dots, d.top_dots};
  for (int v : numbers)
    if (v < 0 || v > 0xFFFF) return false;
  if (d.xdpi == 0 || d.ydpi == 0 || !Known(static_cast<int>(d.language))) return false;
  if ((d.language == Language::kEscP9 || d.language == Language::kEscP24) && d.pins != 8 && d.pins != 24) return false;
  std::memcpy(out.data() + field::kName, d.name.data(), d.name.size());
  Put16(out, field::kXdpi, d.xdpi);
  Put16(out, field::kYdpi, d.ydpi);
  std::memcpy(out.data() + field::kTag, kTag, 4);
  Put16(out, field::kLanguage, static_cast<int>(d.language));
  Put16(out, field::kEscMode, d.esc_mode);
  Put16(out, field::kPins, d.pins);
  Put16(out, field::kWidthDots, d.width_dots);
  Put16(out, field::kPageDots, d.page_dots);
  Put16(out, field::kLeftDots, d.left_dots);
  Put16(out, field::kTopDots, d.top_dots);
  return PutSequence(out, field::kInit, d.init) && PutSequence(out, field::kBandEnd, d.band_end) &&
         PutSequence(out, field::kFinish, d.finish);
}

bool Decode_device(std::span<const std::uint8_t, kDeviceSize> r, Device& out) {
  out = Device{};
  const auto name_end = std::find(r.begin(), r.begin() + kNameSize, 0);
  if (name_end == r.begin() + kNameSize) return false;
  if (std::memcmp(r.data() + field::kTag, kTag, 4) != 0) return false;
  const int language = Get16(r, field::kLanguage);
  if (!Known(language)) return false;
  out.name.assign(r.begin(), name_end);
  out.xdpi = Get16(r, field::kXdpi);
  out.ydpi = Get16(r, field::kYdpi);
  out.language = static_cast<Language>(language);
  out.esc_mode = Get16(r, field::kEscMode);
  out.pins = Get16(r, field::kPins);
  out.width_dots = Get16(r, field::kWidthDots);
  out.page_dots = Get16(r, field::kPageDots);
  out.left_dots = Get16(r, field::kLeftDots);
  out.top_dots = Get16(r, field::kTopDots);
  out.init = GetSequence(r, field::kInit);
  out.band_end = GetSequence(r, field::kBandEnd);
  out.finish = GetSequence(r, field::kFinish);
  if (out.xdpi == 0 || out.ydpi == 0) return false;
  if ((out.language == Language::kEscP9 || out.language == Language::kEscP24) && out.pins != 8 && out.pins != 24)
    return false;
  return true;
}

}  // namespace printkit
