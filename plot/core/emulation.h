// The plotter emulation record: one plotter the program drives or imitates.
//
// Stored as 65 packed bytes, little-endian, in the settings block of the
// executable (and built from the text lines of QUILRN.EMU):
//    0  20  model, NUL-terminated (at most 19 characters)
//   20   2  interface: 'H' HPGL, 'D' DM/PL, 'S' SPGL, then NUL
//   22   5  paper size code, NUL-terminated (at most 4 characters)
//   27   2  rotate: 1 = plots are rotated 90 degrees (signed 16-bit)
//   29  16  plotting range: low x, low y, high x, high y (signed 32-bit)
//   45  16  default scaling points: P1 x, P1 y, P2 x, P2 y (signed 32-bit);
//           all four 0 means "not entered"
//   61   4  link to the next record of a loaded list; meaningless in a copy,
//           kept only so that a copy round-trips byte for byte
//
// The text fields are kept as their raw bytes so that decoding and encoding
// give the same 65 bytes back even when a field lacks its NUL; the accessors
// never read past a field.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "plot/core/plotdialect.h"

namespace plot {

struct PlotPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

inline constexpr int kEmulationSize = 65;

struct PlotterEmulation {
  std::array<char, 20> model{};
  std::array<char, 2> interface_code{};
  std::array<char, 5> size{};
  std::int16_t rotate = 0;
  PlotPoint low;
  PlotPoint high;
  PlotPoint P1;
  PlotPoint P2;
  std::uint32_t next = 0;

  // The text fields up to their NUL (or the whole field when it has none).
  std::string_view model_name() const;
  std::string_view size_code() const;
  char interface_letter() const { return interface_code[0]; }
  PlotDialect dialect() const { return Dialect_from_interface(interface_code[0]); }
  bool rotated() const { return rotate == 1; }
  // P1 and P2 were left out of the emulation line.
  bool scaling_points_entered() const { return P1 != PlotPoint{} || P2 != PlotPoint{}; }

  friend bool operator==(const PlotterEmulation&, const PlotterEmulation&) = default;
};

// Fills a text field from `text`, cut to the field's width less its NUL; the
// rest of the field is zero.
template <std::size_t N>
void Set_field(std::array<char, N>& field, std::string_view text) {
  field.fill('\0');
  for (std::size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = text[i];
}

std::array<std::uint8_t, kEmulationSize> Encode_emulation(const PlotterEmulation& emulation);
PlotterEmulation Decode_emulation(std::span<const std::uint8_t, kEmulationSize> bytes);

// The built-in current emulation: an HP7475 on A-size paper, not rotated,
// range (0, 0)-(10720, 8168), P1 (250, 596), P2 (10250, 7796), link 0.
PlotterEmulation Default_emulation();

}  // namespace plot
