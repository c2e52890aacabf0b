/*
 * Holds the program's settings as one packed byte block, built at compile time and edited in
 * place. Settings is a view that assembles and splits values byte by byte at fixed offsets, so
 * neither alignment nor the host's byte order matters. Setters change memory only; the changes
 * last beyond the run once the save function has passed the whole block to the executable updater.
 * The offsets here, in the header's accessors and in its layout table must agree.
 */
#include "plot/core/settings.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/core/exemod.h"
#include "platform/printkit/shipped.h"

namespace plot {
namespace {

// Low byte first: 9600 (0x2580) at offset 34 stores 0x80, 0x25, 0, 0.
constexpr void Put(SettingsBytes& b, int at, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Writes no NUL; the text is terminated by the zeroes the block starts with.
constexpr void Put_text(SettingsBytes& b, int at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// The block as shipped. consteval, so that no code anywhere spells the
// marker: its only copy in the executable is the initialised block.
consteval SettingsBytes Shipped_block() {
  // Zero-filled, so fields not set below start as 0 or empty text, including the saved file
  // position, and byte 7 serves as the marker's NUL.
  SettingsBytes b{};
  const char marker[] = {'S', 'e', 'l', 'f', 'M', 'o', 'd'};
  for (int i = 0; i < 7; ++i) b[i] = static_cast<std::uint8_t>(marker[i]);
  Put_text(b, 12, ".PLT");
  Put(b, 24, std::bit_cast<std::uint64_t>(1.0), 8);  // PrintAspect
  Put(b, 32, 1, 2);                                  // COM1
  Put(b, 34, 9600, 4);
  Put(b, 38, 7, 2);
  Put(b, 40, 3, 2);  // even parity
  Put(b, 42, 1, 2);
  Put(b, 44, std::bit_cast<std::uint64_t>(1.0), 8);  // AspectCorrection
  b[55] = 1;                                         // FatPolylines
  Put(b, 218, 10, 2);
  Put(b, 220, 17, 2);
  Put(b, 222, 19, 2);
  Put(b, 224, 1, 2);  // Xon/Xoff
  const int colours[] = {3, 5, 11, 4, 0, 3, 1, 0};
  for (int i = 0; i < 8; ++i) Put(b, 226 + 2 * i, static_cast<std::uint64_t>(colours[i]), 2);
  // Starts at pen 1, offset 244, leaving pen 0's word at 242 zero.
  for (int pen = 1; pen <= 8; ++pen) Put(b, 242 + 2 * pen, static_cast<std::uint64_t>(pen), 2);
  Put(b, 260, std::bit_cast<std::uint32_t>(0.001f), 4);
  // HP7475, as Default_emulation() gives it.
  Put_text(b, 264, "HP7475");
  Put_text(b, 264 + 20, "H");
  Put_text(b, 264 + 22, "A");
  Put(b, 264 + 29, 0, 4);
  Put(b, 264 + 33, 0, 4);
  Put(b, 264 + 37, 10720, 4);
  Put(b, 264 + 41, 8168, 4);
  Put(b, 264 + 45, 250, 4);
  Put(b, 264 + 49, 596, 4);
  Put(b, 264 + 53, 10250, 4);
  Put(b, 264 + 57, 7796, 4);
  // The whole "Epson FX-85" record of QUILRN.PDL, its name padded with
  // blanks to 24 characters.
  for (std::size_t i = 0; i < printkit::kDeviceSize; ++i) b[329 + i] = printkit::kShippedQuilrn[i];
  return b;
}

}  // namespace

// constinit guarantees that the bytes are in place before any code runs, with no start-up
// initialisation.
constinit SettingsBytes SettingsBlock = Shipped_block();

// A view into the live block, not a copy; its length excludes the NUL.
std::string_view Settings_marker() { return std::string_view(reinterpret_cast<const char*>(SettingsBlock.data()), 7); }

int Settings::Get16(int at) const {
  // The cast through int16_t restores the sign: bytes 0xFF, 0xFF read as -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b_[at] | (b_[at + 1] << 8)));
}

// Keeps only the low 16 bits, so 40000 reads back as -25536.
void Settings::Set16(int at, int v) {
  const auto u = static_cast<std::uint16_t>(v);
  b_[at] = static_cast<std::uint8_t>(u);
  b_[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

std::int32_t Settings::Get32(int at) const {
  std::uint32_t u = 0;
  // Starts at the highest byte and shifts in unsigned arithmetic, so the sign bit is just another
  // bit until the final cast.
  for (int i = 3; i >= 0; --i) u = u << 8 | b_[at + i];
  return static_cast<std::int32_t>(u);
}

void Settings::Set32(int at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

double Settings::GetDouble(int at) const {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | b_[at + i];
  return std::bit_cast<double>(u);
}

void Settings::SetDouble(int at, double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) b_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The float's bit pattern travels through the 32-bit integer accessors, so no numeric conversion
// or rounding takes place.
float Settings::DxfScale() const { return std::bit_cast<float>(static_cast<std::uint32_t>(Get32(260))); }
void Settings::set_DxfScale(float v) { Set32(260, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }

std::string Settings::Text(int at, int size) const {
  const std::uint8_t* begin = b_ + at;
  // A field without a NUL ends at its full size, so reading never runs into the next field.
  const std::uint8_t* end = std::find(begin, begin + size, 0);
  return std::string(begin, end);
}

bool Settings::SetText(int at, int size, std::string_view text) {
  // One byte is reserved for the NUL: the 6-byte extension field takes at most 5 characters.
  if (text.size() + 1 > static_cast<std::size_t>(size)) return false;
  // Clearing the whole field supplies the NUL and removes the tail of a longer old text. It
  // happens before the copy, so text must not point into this same field.
  std::fill(b_ + at, b_ + at + size, 0);
  std::memcpy(b_ + at, text.data(), text.size());
  return true;
}

PlotterEmulation Settings::CurrentEmulation() const {
  return Decode_emulation(std::span<const std::uint8_t, kEmulationSize>(b_ + 264, kEmulationSize));
}

// Overwrites the emulation record in memory; the printer record after it is separate and has to be
// changed on its own.
void Settings::set_CurrentEmulation(const PlotterEmulation& emulation) {
  const auto bytes = Encode_emulation(emulation);
  std::copy(bytes.begin(), bytes.end(), b_ + 264);
}

// Everything in the block is written together, so one call saves all settings changed so far, not
// a single field.
int Save_settings_block(std::string_view exe_path) {
  // The marker handed over is the block's own head, so no other copy of it
  // exists in the program.
  return Update_Exe_File(exe_path, Settings_marker(), 0, SettingsBlock, Settings().position());
}

}  // namespace plot
