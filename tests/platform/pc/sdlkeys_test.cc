// The window's key translation as a table: what a US keyboard gives the
// BIOS for each key and modifier combination.
#include "platform/pc/sdlkeys.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

using Kind = KeyTranslation::Kind;

// One key press and its expected translation. The label goes into the trace of a failure, and mod
// is a mask of SDL's KMOD bits, so several modifiers can be set at once.
struct Case {
  const char* what;
  SDL_Scancode sc;
  std::uint16_t mod;
  KeyTranslation want;
};

// Set in some rows where Num Lock should make no difference, such as F1 and Shift-F1, and in the
// keypad row where it does.
constexpr std::uint16_t kNum = KMOD_NUM;

// A kKey row gives the finished BIOS code: Ctrl-A is 1E01, scan code 1E with control character 1.
// A kCharacterNext row leaves the code 0 and gives the scan code by itself, since the character
// comes separately: plain "a" has the same 1E there. An empty {} is a default KeyTranslation,
// meaning that the press produces nothing.
const Case kCases[] = {
    {"F1", SDL_SCANCODE_F1, kNum, {Kind::kKey, 0x3B00, 0}},
    {"Shift-F1", SDL_SCANCODE_F1, KMOD_LSHIFT | kNum, {Kind::kKey, 0x5400, 0}},
    {"Ctrl-F10", SDL_SCANCODE_F10, KMOD_RCTRL, {Kind::kKey, 0x6700, 0}},
    {"Alt-F2", SDL_SCANCODE_F2, KMOD_LALT, {Kind::kKey, 0x6900, 0}},
    {"F12", SDL_SCANCODE_F12, 0, {Kind::kKey, 0x8600, 0}},
    {"Up", SDL_SCANCODE_UP, 0, {Kind::kKey, 0x4800, 0}},
    {"Ctrl-Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, {Kind::kKey, 0x7300, 0}},
    {"Alt-PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_LALT, {Kind::kKey, 0xA100, 0}},
    {"Shift-Home stays Home", SDL_SCANCODE_HOME, KMOD_LSHIFT, {Kind::kKey, 0x4700, 0}},
    {"Shift-Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, {Kind::kKey, 0x0F00, 0}},
    {"Enter", SDL_SCANCODE_RETURN, 0, {Kind::kKey, 0x1C0D, 0}},
    {"Ctrl-Enter", SDL_SCANCODE_KP_ENTER, KMOD_LCTRL, {Kind::kKey, 0x1C0A, 0}},
    {"Esc", SDL_SCANCODE_ESCAPE, 0, {Kind::kKey, 0x011B, 0}},
    {"keypad 8, Num Lock off: Up", SDL_SCANCODE_KP_8, 0, {Kind::kKey, 0x4800, 0}},
    {"keypad 8, Num Lock off, Shift: the digit", SDL_SCANCODE_KP_8, KMOD_LSHIFT, {Kind::kKey, 0x4838, 0}},
    {"keypad 1, Num Lock off, Ctrl: Ctrl-End", SDL_SCANCODE_KP_1, KMOD_LCTRL, {Kind::kKey, 0x7500, 0}},
    {"keypad Del, Num Lock off", SDL_SCANCODE_KP_PERIOD, 0, {Kind::kKey, 0x5300, 0}},
    {"keypad 8, Num Lock on: its character follows", SDL_SCANCODE_KP_8, kNum, {Kind::kCharacterNext, 0, 0x48}},
    {"Alt-1", SDL_SCANCODE_1, KMOD_LALT, {Kind::kKey, 0x7800, 0}},
    {"Alt-0", SDL_SCANCODE_0, KMOD_RALT, {Kind::kKey, 0x8100, 0}},
    {"Alt-X", SDL_SCANCODE_X, KMOD_LALT, {Kind::kKey, 0x2D00, 0}},
    {"Ctrl-A", SDL_SCANCODE_A, KMOD_LCTRL, {Kind::kKey, 0x1E01, 0}},
    {"Ctrl-Z", SDL_SCANCODE_Z, KMOD_RCTRL, {Kind::kKey, 0x2C1A, 0}},
    {"Ctrl-C is Ctrl-Break", SDL_SCANCODE_C, KMOD_LCTRL, {Kind::kBreak, 0, 0}},
    {"Ctrl-Pause is Ctrl-Break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, {Kind::kBreak, 0, 0}},
    {"a: its character follows", SDL_SCANCODE_A, 0, {Kind::kCharacterNext, 0, 0x1E}},
    {"Shift-/: its character follows", SDL_SCANCODE_SLASH, KMOD_LSHIFT, {Kind::kCharacterNext, 0, 0x35}},
    {"Ctrl-1 types nothing", SDL_SCANCODE_1, KMOD_LCTRL, {}},
    {"a lone Shift types nothing", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
};

TEST(SdlKeys, TranslatesAsAUsKeyboard) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const KeyTranslation got = TranslateKeyDown(c.sc, c.mod);
    // Compared as int so that a mismatch prints as two plain numbers.
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.want.kind));
    EXPECT_EQ(got.code, c.want.code) << std::hex << got.code;
    // The conversion to int is for the failure text: a byte-sized value sent to a stream would
    // come out as a character, not as a number.
    EXPECT_EQ(got.scan, c.want.scan) << std::hex << int{got.scan};
  }
}

}  // namespace
}  // namespace dospc
