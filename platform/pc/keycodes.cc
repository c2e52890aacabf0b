#include "platform/pc/keycodes.h"

#include <array>
#include <utility>

namespace dospc {
namespace {

// Scan codes of the US layout, indexed by unshifted and shifted character.
struct KeyCap {
  char plain;
  char shifted;
  uint8_t scan;
};

constexpr std::array<KeyCap, 47> kKeyCaps = {{
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09},
    {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13},
    {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22}, {'h', 'H', 0x23}, {'j', 'J', 0x24}, {'k', 'K', 0x25},
    {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32},
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

constexpr std::array<std::pair<std::string_view, uint16_t>, 28> kNames = {{
    {"Enter", kKeyEnter}, {"Esc", kKeyEsc}, {"Tab", kKeyTab},
    {"Backspace", kKeyBackspace}, {"Space", kKeySpace}, {"Up", kKeyUp},
    {"Down", kKeyDown}, {"Left", kKeyLeft}, {"Right", kKeyRight},
    {"Home", kKeyHome}, {"End", kKeyEnd}, {"PgUp", kKeyPgUp},
    {"PgDn", kKeyPgDn}, {"Ins", kKeyIns}, {"Del", kKeyDel},
    {"F1", FunctionKey(1)}, {"F2", FunctionKey(2)}, {"F3", FunctionKey(3)},
    {"F4", FunctionKey(4)}, {"F5", FunctionKey(5)}, {"F6", FunctionKey(6)},
    {"F7", FunctionKey(7)}, {"F8", FunctionKey(8)}, {"F9", FunctionKey(9)},
    {"F10", FunctionKey(10)}, {"F11", kKeyF11}, {"F12", kKeyF12},
    {"ShiftTab", kKeyShiftTab},
}};

}  // namespace

std::optional<uint16_t> KeyForAscii(char ch) {
  if (ch == ' ') return kKeySpace;
  for (const KeyCap& cap : kKeyCaps) {
    if (cap.plain == ch || cap.shifted == ch) {
      return static_cast<uint16_t>((cap.scan << 8) | static_cast<unsigned char>(ch));
    }
  }
  return std::nullopt;
}

std::optional<uint16_t> KeyForName(std::string_view name) {
  for (const auto& [key_name, code] : kNames) {
    if (key_name == name) return code;
  }
  return std::nullopt;
}

}  // namespace dospc
