// Key scripts: the keys, mouse actions and snapshots of a headless run.
//
// Syntax (docs/platform.md has the full description):
//   a plain character types itself ("{{" types "{"; line breaks are
//   ignored, so a script may span lines);
//   {Enter} {Esc} {Tab} {ShiftTab} {Backspace} {Space} {Up} {Down} {Left}
//   {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} {Break};
//   {key:HHHH} any BIOS key code in hex (Alt and Ctrl combinations);
//   {snap:NAME} {mouse:X,Y} {lclick} {rclick} {wait:S} {after:N}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dospc {

struct ScriptItem {
  enum class Kind {
    kKey,      // code
    kBreak,    // Ctrl-Break
    kSnap,     // name
    kMouse,    // x, y
    kClick,    // button: 0 left, 1 right
    kWait,     // microseconds
    kAfter,    // count
  };
  Kind kind = Kind::kKey;
  uint16_t code = 0;
  int x = 0;
  int y = 0;
  int button = 0;
  uint64_t wait_us = 0;
  uint64_t count = 0;
  std::string name;
  size_t offset = 0;  // where the item starts in the script text

  bool IsEvent() const {
    return kind == Kind::kKey || kind == Kind::kBreak || kind == Kind::kMouse || kind == Kind::kClick;
  }
};

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the text parsed; else "offset N: what"
};

KeyScript ParseKeyScript(std::string_view text);

}  // namespace dospc
