/*
 * Runs a colour menu between two side windows, one with samples of the sixteen colours and one
 * with the current settings. Pick_Colors starts a ColorMenu, whose loop builds the menu again
 * after each choice; an entry's callback opens a pick list, stores the result through the
 * profile's set and refreshes the panel. Colours are read through get when a window is drawn, so a
 * stored choice shows up without further bookkeeping. The profile built at the end maps settings
 * onto ints owned by the caller.
 */
#include "common/windows/pickcols.h"

#include <string>
#include <utility>
#include <vector>

#include "common/windows/whelp.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"

namespace dosprog {

std::vector<ColorItem> Text_color_items() {
  return {
      {ColorSetting::kNormalText, 0, "Normal Text Color", 'N'},
      {ColorSetting::kBoldText, 1, "Bold Text Color", 'B'},
      {ColorSetting::kMenuGraphics, 2, "Menu Graphics Color", 'G'},
      {ColorSetting::kErrorText, 3, "Error Text Color", 'E'},
      {ColorSetting::kHighlightForeground, 4, "Highlight Foreground", 'F'},
      {ColorSetting::kHighlightBackground, 5, "Highlight Background", 'H'},
      {ColorSetting::kUnselectable, 6, "Unselectable Color", 'U'},
  };
}

std::vector<ColorItem> Plot_color_items() {
  std::vector<ColorItem> items = Text_color_items();
  items.push_back({ColorSetting::kGraphicsBackground, 8, "Graphics Background", 'r'});
  // Pen 3, for instance, gets row 11, the label "Pen #3 Color" and hot key '3'. Row 7 stays empty
  // as a gap after the text colours.
  for (int pen = 1; pen <= 8; ++pen)
    items.push_back({Pen_setting(pen), 8 + pen, "Pen #" + std::to_string(pen) + " Color",
                     static_cast<char>('0' + pen)});
  return items;
}

namespace {

// Windows are text colours on black.
int Text_attr(int colour) { return cxl::Attr(colour, 0); }

// The colours the menu's own windows are drawn in, read afresh from the
// settings each time a window opens.
struct WindowColors {
  int normal, bold, border, bar, unselectable;
};

// The bar attribute holds the background above the foreground: background 1 and foreground 15 give
// 1 * 16 + 15 = 31.
WindowColors Colors_of(const ColorProfile& p) {
  return {Text_attr(p.get(ColorSetting::kNormalText)), Text_attr(p.get(ColorSetting::kBoldText)),
          Text_attr(p.get(ColorSetting::kMenuGraphics)),
          p.get(ColorSetting::kHighlightBackground) * 16 + p.get(ColorSetting::kHighlightForeground),
          Text_attr(p.get(ColorSetting::kUnselectable))};
}

// True for the settings that colour the border, text or title of the side windows. Those keep
// their old attributes until they are opened again.
bool Frames_use(ColorSetting s) {
  return s == ColorSetting::kNormalText || s == ColorSetting::kBoldText || s == ColorSetting::kMenuGraphics;
}

// A setting's list position: text colours are stored as colour numbers.
int Position_of(const ColorProfile& p, ColorSetting s) {
  const int value = p.get(s);
  // A text colour stored as 12 becomes position 1, "Red"; a graphics colour is a position already
  // and is only masked to 0..15.
  return Is_graphics_color(s) ? (value & 0x0F) : Color_position(value);
}

constexpr int kTop = 3, kBottom = 21;
constexpr int kPanelLeft = 0, kPanelRight = 26;
constexpr int kMenuLeft = 27, kMenuRight = 50;
constexpr int kChoicesLeft = 51, kChoicesRight = 79;
// Names end at this inner column of the panel.
constexpr int kPanelNameEnd = 24;

class ColorMenu {
 public:
  explicit ColorMenu(const ColorProfile& profile) : p_(profile) {}

  // Each pass starts the menu on the row chosen in the last one, which works because an entry's
  // tag is its row. The help category pushed here is popped after the loop, so the two calls must
  // stay paired.
  void Run() {
    whelppcat(p_.help);
    Open_choices();
    int initial = p_.items.empty() ? 0 : p_.items.front().row;
    while (!p_.items.empty()) {
      const int tag = Run_menu(initial);
      if (tag < 0) break;  // Escape (or a menu that could not be built)
      initial = tag;
      if (frames_stale_) {
        // Border and title colours changed: the two side windows are drawn
        // anew around the same contents.
        Close(panel_);
        Close(choices_);
        Open_choices();
        frames_stale_ = false;
      }
    }
    Close(panel_);
    Close(choices_);
    whelpopc();
  }

 private:
  // Accepts a handle that is 0 or already closed. wclose acts on the active window, so the target
  // is activated first; the zeroed handle makes Show_panel open a new window next time.
  static void Close(cxl::WHandle& w) {
    if (w && cxl::wisopen(w)) {
      cxl::wactiv(w);
      cxl::wclose();
    }
    w = 0;
  }

  void Open_choices() {
    const WindowColors c = Colors_of(p_);
    choices_ = cxl::wopen(kTop, kChoicesLeft, kBottom, kChoicesRight, cxl::BT_SINGLE, c.border, c.normal);
    if (!choices_) return;
    cxl::wtitle(" Color Choices ", cxl::TCENTER, c.bold);
    const std::string sample(5, static_cast<char>(p_.sample));
    for (int i = 0; i < kColorCount; ++i) {
      const ListColor& colour = kColorList[static_cast<std::size_t>(i)];
      cxl::wprints(i, 1, c.normal, colour.name);
      cxl::wprints(i, 16, Text_attr(colour.number), sample);
    }
  }

  // The "Current Colors" panel: opened once, re-activated afterwards.
  void Show_panel() {
    const WindowColors c = Colors_of(p_);
    if (panel_ && cxl::wisopen(panel_)) {
      cxl::wactiv(panel_);
      cxl::wclear();
    } else {
      panel_ = cxl::wopen(kTop, kPanelLeft, kBottom, kPanelRight, cxl::BT_SINGLE, c.border, c.normal);
      if (!panel_) return;
      cxl::wtitle(" Current Colors ", cxl::TCENTER, c.bold);
    }
    for (const ColorItem& item : p_.items) {
      const int position = Position_of(p_, item.setting);
      // Both storage forms are list positions by now, so one position gives the name and the
      // colour it is written in.
      cxl::wrjusts(item.row, kPanelNameEnd, Text_attr(Color_number(position)), Color_name(position));
    }
  }

  void Choose(const ColorItem& item) {
    const WindowColors c = Colors_of(p_);
    std::vector<std::string> names;
    for (const ListColor& colour : kColorList) names.emplace_back(colour.name);
    const int chosen = wpickstr(kTop, kPanelLeft, p_.pick_bottom, kPanelRight, cxl::BT_SINGLE, c.border, c.normal,
                                c.bar, names, Position_of(p_, item.setting));
    if (chosen >= 0) {
      if (p_.changed) p_.changed();
      // The pick list returns a position, so a text colour is converted first: position 1 is
      // stored as 12. A graphics colour is stored as 1.
      p_.set(item.setting, Is_graphics_color(item.setting) ? chosen : Color_number(chosen));
      // The help viewer is drawn in the text colours too.
      const WindowColors now = Colors_of(p_);
      whelpcolors(now.border, now.normal, now.bold, now.bar);
      if (p_.applied) p_.applied();
      // Only marks the side windows; Run closes and reopens them once the menu has returned.
      if (Frames_use(item.setting)) frames_stale_ = true;
    }
    Show_panel();
  }

  // Builds and runs the menu once; the chosen entry's row, or -1 when it
  // was left with Escape.
  int Run_menu(int initial) {
    const WindowColors c = Colors_of(p_);
    cxl::wmenubeg(kTop, kMenuLeft, kBottom, kMenuRight, cxl::BT_SINGLE, c.border, c.normal, [c] {
      cxl::wtitle(" Color Menu ", cxl::TCENTER, c.bold);
      cxl::wmessage(" ESC to Params ", cxl::BRD_BOTTOM, 4, c.bold);
    });
    // The callback keeps a reference to the item, so p_.items must not change while the menu runs.
    // The row doubles as the tag and must not be negative, because Run takes a negative tag as the
    // end.
    for (const ColorItem& item : p_.items)
      cxl::wmenuitm(item.row, 0, item.label, item.hot, item.row, cxl::M_CLOSE, [this, &item] { Choose(item); },
                    p_.help);
    cxl::wmenuend(initial, cxl::M_VERT | cxl::M_NOCASE, kMenuRight - kMenuLeft - 1, 1, c.normal, c.bold,
                  c.unselectable, c.bar);
    Show_panel();
    return cxl::wmenuget();
  }

  // Held by reference, so the profile must outlive the menu; Pick_Colors keeps it alive for the
  // whole of Run.
  const ColorProfile& p_;
  cxl::WHandle choices_ = 0;
  cxl::WHandle panel_ = 0;
  bool frames_stale_ = false;
};

}  // namespace

void Pick_Colors(const ColorProfile& profile) {
  if (profile.opening) profile.opening();
  // The opening hook has run by now, so it takes effect even when get or set is empty and no menu
  // appears.
  if (!profile.get || !profile.set) return;
  ColorMenu(profile).Run();
}

ColorProfile LanternboxColorProfile(const LanternboxColorWords& words, std::function<void()> changed,
                                    std::function<void()> applied) {
  // The word a text colour lives in; both highlight settings share one.
  auto word = [words](ColorSetting s) -> int* {
    switch (s) {
      case ColorSetting::kNormalText: return words.normal;
      case ColorSetting::kBoldText: return words.bold;
      case ColorSetting::kMenuGraphics: return words.menu_graphics;
      case ColorSetting::kErrorText: return words.error;
      case ColorSetting::kHighlightForeground:
      case ColorSetting::kHighlightBackground: return words.highlight;
      case ColorSetting::kUnselectable: return words.unselectable;
      default: return nullptr;  // no graphics colours in this program
    }
  };
  ColorProfile p;
  p.items = Text_color_items();
  p.sample = 0xC4;
  p.pick_bottom = 20;
  p.help = 46;
  p.get = [word](ColorSetting s) {
    const int* w = word(s);
    if (!w) return 0;
    if (s == ColorSetting::kHighlightForeground) return *w & 0x0F;
    if (s == ColorSetting::kHighlightBackground) return (*w >> 4) & 0x0F;
    return *w;
  };
  // With the word at 0x1F, foreground 14 gives 0x1E and background 4 gives 0x4F. Bits above the
  // low eight are dropped.
  p.set = [word](ColorSetting s, int v) {
    int* w = word(s);
    if (!w) return;
    // The highlight word keeps the half that was not chosen.
    if (s == ColorSetting::kHighlightForeground)
      *w = (*w & 0xF0) | (v & 0x0F);
    else if (s == ColorSetting::kHighlightBackground)
      *w = ((v & 0x0F) << 4) | (*w & 0x0F);
    else
      *w = v;
  };
  p.changed = std::move(changed);
  p.applied = std::move(applied);
  return p;
}

}  // namespace dosprog
