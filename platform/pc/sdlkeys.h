// What an SDL key press means to the PC keyboard: a BIOS key code, a scan
// code whose character arrives with the text event that follows, or
// Ctrl-Break. A pure function, so the mapping can be checked as a table.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace dospc {

struct KeyTranslation {
  enum class Kind {
    kNone,           // the key types nothing by itself (a modifier, an unmapped key)
    kKey,            // push `code`
    kCharacterNext,  // the character comes with the next text event, with scan code `scan`
    kBreak,          // Ctrl-Break
  };
  Kind kind = Kind::kNone;
  std::uint16_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyTranslation&) const = default;
};

// `mod` is SDL's modifier state (KMOD_*) at the key press.
KeyTranslation TranslateKeyDown(SDL_Scancode sc, std::uint16_t mod);

// The PC scan code (set 1) of a key that types a character, 0 for others.
std::uint8_t CharacterScanCode(SDL_Scancode sc);

}  // namespace dospc
