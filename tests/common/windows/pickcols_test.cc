// The colour list and the colour menu, run in-process with the slide
// program's profile (its text colours in six words, the highlight colours in
// one attribute) and with a profile of every setting of the plot program's.
#include "common/windows/pickcols.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "common/windows/whelp.h"
#include "tests/support/pc_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedMachine;
using dosprog::ColorSetting;

TEST(ColorList, InverseTableMatchesTheList) {
  for (int p = 0; p < dosprog::kColorCount; ++p) EXPECT_EQ(dosprog::Color_position(dosprog::Color_number(p)), p);
  EXPECT_STREQ(dosprog::Color_name(1), "Red");
  EXPECT_EQ(dosprog::Color_number(1), 12);
  EXPECT_EQ(dosprog::Color_position(3), 12);  // Dark Cyan
  // A damaged stored value is read in its low four bits, never past the list.
  EXPECT_EQ(dosprog::Color_number(17), 12);
  EXPECT_EQ(dosprog::Color_position(-1), dosprog::Color_position(15));
}

// The menus built from the items: each entry on its own row, below the one
// before, with a hot key of its own that its label shows; each setting once.
// The plot program's list is the text colours, then the graphics
// background and pens 1 to 8 in order.
TEST(ColorList, PlotItemsExtendTheTextItems) {
  const auto text = dosprog::Text_color_items();
  const auto items = dosprog::Plot_color_items();
  ASSERT_GT(items.size(), text.size());
  std::set<char> hot_keys;
  std::set<int> settings;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    SCOPED_TRACE(item.label);
    if (i > 0) {
      EXPECT_GT(item.row, items[i - 1].row);
    }
    EXPECT_TRUE(hot_keys.insert(static_cast<char>(std::toupper(item.hot))).second) << "hot key twice";
    EXPECT_NE(item.label.find(item.hot), std::string::npos) << "hot key not in the label";
    EXPECT_TRUE(settings.insert(static_cast<int>(item.setting)).second) << "setting twice";
    if (i < text.size()) {
      EXPECT_EQ(item.label, text[i].label);
      EXPECT_EQ(item.setting, text[i].setting);
    }
  }
  EXPECT_EQ(items[text.size()].setting, ColorSetting::kGraphicsBackground);
  ASSERT_EQ(items.size(), text.size() + 1 + 8);
  for (int pen = 1; pen <= 8; ++pen) {
    const auto& item = items[text.size() + static_cast<std::size_t>(pen)];
    EXPECT_EQ(item.setting, dosprog::Pen_setting(pen));
    EXPECT_EQ(item.label, "Pen #" + std::to_string(pen) + " Color");
  }
}

// A snapshot's attribute of a cell.
class Snapshots {
 public:
  Snapshots()
      : dir_(fs::temp_directory_path() / ("pickcols-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Snapshots() {
    if (!std::getenv("KEEP")) fs::remove_all(dir_);
  }
  std::string dir() const { return dir_.string(); }
  std::string Text(const std::string& name, int row) const { return Line(name + ".txt", row); }
  int Attr(const std::string& name, int row, int col) const {
    return std::stoi(Line(name + ".attr", row).substr(static_cast<size_t>(col) * 2, 2), nullptr, 16);
  }

 private:
  std::string Line(const std::string& file, int row) const {
    std::ifstream in(dir_ / file);
    std::string line;
    for (int r = 0; r <= row && std::getline(in, line); ++r) {
    }
    return line;
  }
  fs::path dir_;
};

TEST(PickColors, LanternboxProfile) {
  int normal = 3, bold = 11, menu = 1, highlight = 48, error = 4, unselectable = 1;
  int changes = 0;
  const dosprog::ColorProfile profile =
      dosprog::LanternboxColorProfile({&normal, &bold, &menu, &highlight, &error, &unselectable}, [&] { ++changes; });
  Snapshots snaps;
  // Highlight Foreground to Yellow, Highlight Background to Dark Green, then
  // Escape in a list, the colour Normal Text already has, Bold Text to Red.
  ScopedMachine m(
      "{snap:open}f{snap:fg}{Down}{Down}{Enter}h{Up}{Enter}n{Esc}n{Enter}"
      "b{Home}{Down}{Enter}{snap:after}{Esc}",
      snaps.dir());
  dosprog::Pick_Colors(profile);
  EXPECT_TRUE(m.ScriptDone());

  EXPECT_EQ(highlight, 0x20 | 14);  // each choice kept the other half
  EXPECT_EQ(normal, 3);
  EXPECT_EQ(bold, 12);
  EXPECT_EQ(changes, 4);                             // Escape marked nothing; the same colour did
  EXPECT_EQ(m.Row(3, 0, 80), std::string(80, ' '));  // every window closed

  // Opening: the three windows; samples of horizontal lines in each colour.
  EXPECT_EQ(snaps.Text("open", 3), "┌──── Current Colors ─────┐┌───── Color Menu ─────┐┌────── Color Choices ──────┐");
  EXPECT_EQ(snaps.Text("open", 5), "│                     Cyan││ Bold Text Color      ││ Red            ─────      │");
  EXPECT_EQ(snaps.Attr("open", 5, 68), 12);
  EXPECT_EQ(snaps.Attr("open", 5, 24), 11);    // "Cyan" in Bold Text Color itself
  EXPECT_EQ(snaps.Attr("open", 3, 1), 1);      // frames in Menu Graphics Color
  EXPECT_EQ(snaps.Attr("open", 3, 34), 11);    // titles in Bold Text Color
  EXPECT_EQ(snaps.Attr("open", 4, 29), 0x30);  // the bar in the highlight attribute
  // The list: rows 3-20, starting on the current foreground (Black).
  EXPECT_EQ(snaps.Text("fg", 20).rfind("└─────────────────────────┘│", 0), 0u);
  EXPECT_EQ(snaps.Attr("fg", 4, 7), 0x30);
  // After: the rebuilt menu in the new colours; the bar is where the last
  // choice was, in the new highlight.
  EXPECT_EQ(snaps.Attr("after", 3, 34), 12);  // " Color Menu " title in red
  EXPECT_EQ(snaps.Attr("after", 5, 29), 0x20 | 14);
  EXPECT_EQ(snaps.Attr("after", 3, 0), 1);
}

TEST(PickColors, GraphicsColoursAreListPositions) {
  std::map<ColorSetting, int> store = {
      {ColorSetting::kNormalText, 3},          {ColorSetting::kBoldText, 11},
      {ColorSetting::kMenuGraphics, 5},        {ColorSetting::kErrorText, 4},
      {ColorSetting::kHighlightForeground, 0}, {ColorSetting::kHighlightBackground, 3},
      {ColorSetting::kUnselectable, 1},        {ColorSetting::kGraphicsBackground, 0},
  };
  for (int pen = 1; pen <= 8; ++pen) store[dosprog::Pen_setting(pen)] = pen;
  int opened = 0, changes = 0, applied = 0;
  dosprog::ColorProfile p;
  p.items = dosprog::Plot_color_items();
  p.sample = 219;
  p.pick_bottom = 21;
  p.help = 8;
  p.get = [&](ColorSetting s) { return store.at(s); };
  p.set = [&](ColorSetting s, int v) { store[s] = v; };
  p.changed = [&] { ++changes; };
  p.opening = [&] { ++opened; };
  p.applied = [&] { ++applied; };
  Snapshots snaps;
  // Pen #3 one further down the list (Cyan), the background to Light Gray,
  // Normal Text to Dark Blue.
  ScopedMachine m("{snap:open}3{snap:pick}{Down}{Enter}r{End}{Enter}n{Down}{Enter}{snap:after}{Esc}", snaps.dir());
  dosprog::Pick_Colors(p);
  EXPECT_TRUE(m.ScriptDone());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(applied, 3);
  EXPECT_EQ(store[dosprog::Pen_setting(3)], 4);
  EXPECT_EQ(store[ColorSetting::kGraphicsBackground], 15);
  EXPECT_EQ(store[ColorSetting::kNormalText], 1);

  EXPECT_EQ(snaps.Text("open", 13), "│                      Red││ Pen #1 Color         ││ Dark Red       █████      │");
  EXPECT_EQ(snaps.Attr("open", 13, 24), 12);
  EXPECT_EQ(snaps.Attr("open", 19, 68), 7);  // Light Gray's sample
  // The list reaches row 21 and starts on Green, pen 3's colour.
  EXPECT_EQ(snaps.Text("pick", 21).rfind("└─────────────────────────┘└", 0), 0u);
  EXPECT_NE(snaps.Text("pick", 7).find("Green"), std::string::npos);
  EXPECT_EQ(snaps.Attr("pick", 7, 7), 0x30);
  // After: pen 3 named Cyan in its colour; the background Light Gray; the
  // menu's text and every window's inside in Dark Blue.
  EXPECT_EQ(snaps.Text("after", 15).rfind("│                     Cyan│", 0), 0u);
  EXPECT_EQ(snaps.Attr("after", 15, 24), 11);
  EXPECT_NE(snaps.Text("after", 12).find("Light Gray│"), std::string::npos);
  EXPECT_EQ(snaps.Attr("after", 12, 24), 7);
  EXPECT_EQ(snaps.Attr("after", 5, 31), 1);  // "Bold Text Color" after its hot letter
  EXPECT_EQ(snaps.Attr("after", 5, 53), 1);  // "Red" in Color Choices
}

}  // namespace
