// BIOS keyboard codes as interrupt 0x16 returns them: the low byte is the
// character (0 for keys without one), the high byte the scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dospc {

inline constexpr uint16_t kKeyEsc = 0x011B;
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyTab = 0x0F09;
inline constexpr uint16_t kKeyShiftTab = 0x0F00;
inline constexpr uint16_t kKeyBackspace = 0x0E08;
inline constexpr uint16_t kKeySpace = 0x3920;
inline constexpr uint16_t kKeyUp = 0x4800;
inline constexpr uint16_t kKeyDown = 0x5000;
inline constexpr uint16_t kKeyLeft = 0x4B00;
inline constexpr uint16_t kKeyRight = 0x4D00;
inline constexpr uint16_t kKeyHome = 0x4700;
inline constexpr uint16_t kKeyEnd = 0x4F00;
inline constexpr uint16_t kKeyPgUp = 0x4900;
inline constexpr uint16_t kKeyPgDn = 0x5100;
inline constexpr uint16_t kKeyIns = 0x5200;
inline constexpr uint16_t kKeyDel = 0x5300;
inline constexpr uint16_t kKeyF1 = 0x3B00;  // F2..F10 follow at 0x3C00..0x4400
inline constexpr uint16_t kKeyF11 = 0x8500;
inline constexpr uint16_t kKeyF12 = 0x8600;
// What the BIOS stores in the keyboard buffer for Ctrl-Break.
inline constexpr uint16_t kKeyBreak = 0x0000;

constexpr uint16_t FunctionKey(int n) {  // n = 1..12
  return n <= 10 ? static_cast<uint16_t>(kKeyF1 + ((n - 1) << 8)) : (n == 11 ? kKeyF11 : kKeyF12);
}

// The key code a US keyboard gives for the printable ASCII character `ch`
// (scan code of the key that types it), or nullopt for other characters.
std::optional<uint16_t> KeyForAscii(char ch);

// Key codes for the names the key script knows ("Enter", "F1", ...);
// case-sensitive. nullopt for an unknown name.
std::optional<uint16_t> KeyForName(std::string_view name);

}  // namespace dospc
