// The US keyboard as BIOS key codes, from SDL scan codes and modifiers.
#include "platform/pc/sdlkeys.h"

namespace dospc {
namespace {

// Keys without a character (or with a fixed one), as normal / Shift / Ctrl / Alt.
struct SpecialKey {
  SDL_Scancode sc;
  std::uint16_t normal, shift, ctrl, alt;
};

constexpr SpecialKey kSpecialKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
};

// The keypad's navigation meanings when Num Lock is off.
constexpr SpecialKey kKeypadNavigation[] = {
    {SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700, 0},  {SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00, 0},
    {SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400, 0},  {SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300, 0},
    {SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400, 0},  {SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500, 0},
    {SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100, 0},  {SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600, 0},
    {SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200, 0},  {SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300, 0},
};

}  // namespace

// PC scan codes (set 1) of the keys that type characters, by SDL scan code.
std::uint8_t CharacterScanCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return kLetters[sc - SDL_SCANCODE_A];
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    default: return 0;
  }
}

KeyTranslation TranslateKeyDown(SDL_Scancode sc, std::uint16_t mod) {
  using Kind = KeyTranslation::Kind;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if ((ctrl && (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_SCROLLLOCK)) ||
      sc == SDL_SCANCODE_CANCEL) {
    return {Kind::kBreak, 0, 0};
  }
  auto pick = [&](const SpecialKey& k) { return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.normal; };
  auto key = [](std::uint16_t code) { return code ? KeyTranslation{Kind::kKey, code, 0} : KeyTranslation{}; };
  if ((mod & KMOD_NUM) == 0) {
    for (const SpecialKey& k : kKeypadNavigation) {
      if (k.sc == sc) return key(pick(k));
    }
  }
  for (const SpecialKey& k : kSpecialKeys) {
    if (k.sc == sc) return key(pick(k));
  }
  const std::uint8_t scan = CharacterScanCode(sc);
  if (scan == 0) return {};
  if (ctrl && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return key(static_cast<std::uint16_t>((scan << 8) | (sc - SDL_SCANCODE_A + 1)));
  }
  if (alt && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return key(static_cast<std::uint16_t>(scan << 8));
  if (alt && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    return key(static_cast<std::uint16_t>((0x78 + (sc - SDL_SCANCODE_1)) << 8));
  }
  if (!ctrl && !alt) return {Kind::kCharacterNext, 0, scan};
  return {};
}

}  // namespace dospc
