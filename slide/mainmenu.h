// Lanternbox's menu interface: the menu bar with its pull-downs, the
// Current Settings panel, the key-hint line and the selection dialogues.
// The entries run the command line's operations on the selections, with
// MenuMode set: errors and overwrite questions in windows, back to the menu.
#pragma once

#include <string>
#include <string_view>

namespace slide {

inline constexpr char kNoSelection[] = "<None>";

// The selections the entries work on.
struct Selections {
  // Always ends with a separator.
  std::string directory;
  // Full paths as the pick lists give them, or kNoSelection.
  std::string slide = kNoSelection;
  std::string library = kNoSelection;
  // An entry name of the selected library, or kNoSelection.
  std::string entry = kNoSelection;

  bool has_slide() const { return slide != kNoSelection; }
  bool has_library() const { return library != kNoSelection; }
  bool has_entry() const { return entry != kNoSelection; }
};
extern Selections Current;

// Runs the menu until the user confirms "Quit".
void MainMenu();

// `banner` made to fit a border line of `width` characters: cut from its
// end, dropping a partly cut word and a dangling separator, but never into
// the program's name and version (the text before " - ").
std::string Fit_banner(std::string_view banner, int width);

// The key-hint line's text.
std::string Key_hints(bool library_selected);

// `directory` with a separator appended when it has none (the separator
// style the path already uses, '/' by default).
std::string With_separator(std::string_view directory);

// Draws the Current Settings panel and the key-hint line.
void Update_Settings_Panel();
// Makes the entries available or unavailable as the selections and the
// changes-pending flag allow.
void Enable_Menu_Items();
// "Yes" in the quit confirmation.
void MF_Quit_Yes();

}  // namespace slide
