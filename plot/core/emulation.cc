/*
 * Converts a plotter record to its 65 stored bytes and back, and supplies the built-in record.
 * Encoding and decoding walk the same offsets, so each undoes the other field by field. Numbers go
 * byte by byte, low byte first, which keeps the stored form free of the host's byte order,
 * alignment and struct padding. Text fields are copied raw, and their NUL is looked for only when
 * the text is asked for.
 */
#include "plot/core/emulation.h"

#include <algorithm>
#include <cstring>

namespace plot {
namespace {

// The search stays inside the array, so a field without a NUL gives all N characters. The view
// points into the record and must not outlive it.
template <std::size_t N>
std::string_view Field_text(const std::array<char, N>& field) {
  const char* end = std::find(field.begin(), field.end(), '\0');
  return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
}

// The value goes through unsigned, so -2 becomes 0xFFFE and is stored as FE FF.
void Put16(std::uint8_t* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t u) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int16_t Get16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Each byte is widened to unsigned before its shift; as a plain int, a high byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Offsets of the fields in the stored record.
constexpr int kModel = 0, kInterface = 20, kSize = 22, kRotate = 27, kLow = 29, kHigh = 37, kP1 = 45,
              kP2 = 53, kNext = 61;

void Put_point(std::uint8_t* p, PlotPoint point) {
  Put32(p, static_cast<std::uint32_t>(point.x));
  Put32(p + 4, static_cast<std::uint32_t>(point.y));
}

PlotPoint Get_point(const std::uint8_t* p) {
  return {static_cast<std::int32_t>(Get32(p)), static_cast<std::int32_t>(Get32(p + 4))};
}

}  // namespace

std::string_view PlotterEmulation::model_name() const { return Field_text(model); }
std::string_view PlotterEmulation::size_code() const { return Field_text(size); }

std::array<std::uint8_t, kEmulationSize> Encode_emulation(const PlotterEmulation& e) {
  // The fields fill the record without gaps: 20 + 2 + 5 + 2 + 4 * 8 + 4 = 65.
  std::array<std::uint8_t, kEmulationSize> out{};
  std::memcpy(out.data() + kModel, e.model.data(), e.model.size());
  std::memcpy(out.data() + kInterface, e.interface_code.data(), e.interface_code.size());
  std::memcpy(out.data() + kSize, e.size.data(), e.size.size());
  Put16(out.data() + kRotate, e.rotate);
  Put_point(out.data() + kLow, e.low);
  Put_point(out.data() + kHigh, e.high);
  Put_point(out.data() + kP1, e.P1);
  Put_point(out.data() + kP2, e.P2);
  Put32(out.data() + kNext, e.next);
  return out;
}

PlotterEmulation Decode_emulation(std::span<const std::uint8_t, kEmulationSize> in) {
  PlotterEmulation e;
  std::memcpy(e.model.data(), in.data() + kModel, e.model.size());
  std::memcpy(e.interface_code.data(), in.data() + kInterface, e.interface_code.size());
  std::memcpy(e.size.data(), in.data() + kSize, e.size.size());
  e.rotate = Get16(in.data() + kRotate);
  e.low = Get_point(in.data() + kLow);
  e.high = Get_point(in.data() + kHigh);
  e.P1 = Get_point(in.data() + kP1);
  e.P2 = Get_point(in.data() + kP2);
  e.next = Get32(in.data() + kNext);
  return e;
}

PlotterEmulation Default_emulation() {
  PlotterEmulation e;
  Set_field(e.model, "HP7475");
  Set_field(e.interface_code, "H");
  Set_field(e.size, "A");
  e.rotate = 0;
  e.low = {0, 0};
  e.high = {10720, 8168};
  e.P1 = {250, 596};
  e.P2 = {10250, 7796};
  e.next = 0;
  return e;
}

}  // namespace plot
