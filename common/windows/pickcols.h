// Colour configuration: the colour list, the text colours both programs
// keep, and the colour menu that changes them.
//
// Both programs run the same menu; what differs (which settings it offers,
// where they are stored, the sample character, the help category, what a
// change sets off) is a small profile handed to Pick_Colors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dosprog {

// ---- The colour list ----
// Sixteen names in the menu's order, each with the PC colour number it
// stands for (text attribute, and graphics colour of the 16-colour palette).
struct ListColor {
  const char* name;
  int number;
};
inline constexpr int kColorCount = 16;
inline constexpr std::array<ListColor, kColorCount> kColorList = {{
    {"Black", 0},
    {"Red", 12},
    {"Yellow", 14},
    {"Green", 10},
    {"Cyan", 11},
    {"Blue", 9},
    {"Magenta", 13},
    {"White", 15},
    {"Dark Gray", 8},
    {"Dark Red", 4},
    {"Dark Brown", 6},
    {"Dark Green", 2},
    {"Dark Cyan", 3},
    {"Dark Blue", 1},
    {"Dark Magenta", 5},
    {"Light Gray", 7},
}};
// The inverse: colour number -> list position.
inline constexpr std::array<int, kColorCount> kColorPosition = {0, 13, 11, 12, 9, 14, 10, 15, 8, 5, 3, 4, 1, 6, 2, 7};

// A stored value outside 0..15 (a damaged or foreign settings block) is
// taken in its low four bits, as the text attribute takes it.
constexpr int Color_number(int position) { return kColorList[static_cast<std::size_t>(position & 0x0F)].number; }
constexpr int Color_position(int number) { return kColorPosition[static_cast<std::size_t>(number & 0x0F)]; }
constexpr const char* Color_name(int position) { return kColorList[static_cast<std::size_t>(position & 0x0F)].name; }

// ---- Settings ----
// Text colours are stored as colour numbers; the graphics colours (plot
// program) as colour-list positions.
enum class ColorSetting {
  kNormalText,
  kBoldText,
  kMenuGraphics,
  kErrorText,
  kHighlightForeground,
  kHighlightBackground,
  kUnselectable,
  kGraphicsBackground,
  kPen1,
  kPen2,
  kPen3,
  kPen4,
  kPen5,
  kPen6,
  kPen7,
  kPen8,
};
constexpr bool Is_graphics_color(ColorSetting s) { return s >= ColorSetting::kGraphicsBackground; }
// kPen1 + (pen - 1), pen 1..8.
constexpr ColorSetting Pen_setting(int pen) {
  return static_cast<ColorSetting>(static_cast<int>(ColorSetting::kPen1) + pen - 1);
}

// One entry of the colour menu: its row in the menu window (the same row in
// the "Current Colors" panel), label and hot key.
struct ColorItem {
  ColorSetting setting;
  int row;
  std::string label;
  char hot;
};
// The seven text colours, rows 0-6: "Normal Text Color" (N) ... "Unselectable
// Color" (U).
std::vector<ColorItem> Text_color_items();
// The plot program's: the text colours, "Graphics Background" (r) at row 8
// and "Pen #1 Color" ... "Pen #8 Color" (1 ... 8) at rows 9-16.
std::vector<ColorItem> Plot_color_items();

// What the menu needs of the program.
struct ColorProfile {
  std::vector<ColorItem> items;
  // Sample drawn five times beside each name in "Color Choices".
  std::uint8_t sample = 0xC4;
  // Bottom row of the pick list of names.
  int pick_bottom = 20;
  // Help category while the menu and its pick lists run.
  int help = 0;
  // Where the settings live. `get` gives a text colour's colour number (for
  // the two highlight settings, that half of the bar's attribute) or a
  // graphics colour's list position; `set` stores one the same way.
  std::function<int(ColorSetting)> get;
  std::function<void(ColorSetting, int)> set;
  // Sets the program's changes-pending flag; run for every choice made in
  // a pick list, also of the colour the setting already had.
  std::function<void()> changed;
  // Run when the menu opens (the plot program's colour-redraw flag).
  std::function<void()> opening;
  // Run after a setting was stored, before the menu's own windows are drawn
  // again in the new colours: the program brings its other colour users up
  // to date (the help viewer's colours, say). May be empty.
  std::function<void()> applied;
};

// The colour menu: "Color Choices", the menu and its "Current Colors" panel;
// each choice is stored at once and the windows drawn anew in it. Returns
// when the menu is left with Escape, with the screen as it found it.
void Pick_Colors(const ColorProfile& profile);

// ---- The slide program ----
// Where the slide program keeps its text colours: colour numbers, the two
// highlight colours in one attribute word (foreground in the low four bits,
// background in the next four).
struct LanternboxColorWords {
  int* normal = nullptr;
  int* bold = nullptr;
  int* menu_graphics = nullptr;
  int* highlight = nullptr;
  int* error = nullptr;
  int* unselectable = nullptr;
};
// Its profile: the seven text colours, samples of character 0xC4, the pick
// list down to row 20, help category 46. `changed` as in ColorProfile.
ColorProfile LanternboxColorProfile(const LanternboxColorWords& words, std::function<void()> changed,
                                    std::function<void()> applied = {});

}  // namespace dosprog
