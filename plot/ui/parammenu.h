// The "Set Operating Parameters" menu with its Current Settings panel, and
// the dialogues its entries and the Communications Menu's (commmenu.h) run.
//
// Every entry changes one field of the settings record at once and marks
// changes pending; leaving the menu after a change asks the save question.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/windows/pickcols.h"
#include "plot/core/settings.h"

namespace plot {

// Set by the colour menu when it opens: the Parameter Menu builds itself
// again in the new colours (and keeps ChangesPending).
inline bool ColorRedraw = false;

// Returns when the user leaves it with Escape; asks the save question when
// a setting was changed.
void Parameter_Menu();

// 1: draws the Parameter Menu's panel (opened on first use, re-activated
// afterwards); 0: closes it.
void Show_Parameters(int flag);

// The colour menu's profile for this program: every colour setting of the
// settings record, changes pending and the colour-redraw flag.
dosprog::ColorProfile Quillrun_color_profile();
// "Change Screen Colors".
void Pick_Plot_Colors();

// ---- Dialogues shared by the two menus ----

// Window rectangle, outer corners.
struct Rect {
  int top, left, bottom, right;
};

// A pick list of `texts` standing for `values`; the bar starts on the entry
// whose value is `current` (the first when none is). The chosen value, or
// -1 after Escape. Pushes `help` while it runs.
int Pick_value(Rect r, int help, const std::vector<std::string>& texts, const std::vector<int>& values, int current);

// Settings typed at a prompt.
enum class Typed {
  kAspectCorrection,
  kPrintAspect,
  kDxfScale,
  kPlotterTimeout,
  kXonChar,
  kXoffChar,
};

// What a typed text becomes: its leading number (0 when it has none), the
// timeout limited to 32000, then checked against the setting's range. A
// value out of range is refused with `refusal` (shown in the input window);
// nothing is stored then.
struct TypedValue {
  bool ok = false;
  double value = 0;
  std::string refusal;
};
TypedValue Parse_typed(Typed which, std::string_view text);
// Stores a value Parse_typed accepted.
void Store_typed(Settings s, Typed which, double value);

// "hpg" -> ".HPG", ".hp" -> ".HP"; a text that is not an extension (a path
// or wildcard character, a second dot) is refused.
struct TypedExtension {
  bool ok = false;
  std::string extension;
  std::string refusal;
};
TypedExtension Parse_extension(std::string_view text);

// The number, integer or extension prompt of an entry: reads a line of up to
// `maxchars` characters in window `r`; a refused value sounds the bell, says
// why in the window's bottom border and is edited again. Empty input and
// Escape change nothing. True when a value was stored (changes pending set).
bool Input_typed(Rect r, int help, std::string_view prompt, Typed which);
bool Input_extension(Rect r, int help, std::string_view prompt);

}  // namespace plot
