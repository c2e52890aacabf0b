// What the Parameter and Communications menus store for a typed text, and
// the colour menu's profile over the settings record.
#include "plot/ui/parammenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plot/core/settings.h"

namespace {

using plot::Typed;

TEST(TypedValues, StoredOrRefused) {
  struct Case {
    Typed which;
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      // The timeout: the leading integer, above 32000 taken as 32000.
      {Typed::kPlotterTimeout, "30", true, 30},
      {Typed::kPlotterTimeout, "40000", true, 32000},
      {Typed::kPlotterTimeout, "99999999999999999999999", true, 32000},
      {Typed::kPlotterTimeout, "32000", true, 32000},
      {Typed::kPlotterTimeout, "0", true, 0},
      {Typed::kPlotterTimeout, "12abc", true, 12},
      {Typed::kPlotterTimeout, "7.9", true, 7},
      {Typed::kPlotterTimeout, "abc", true, 0},  // no number: 0
      {Typed::kPlotterTimeout, "-5", false, 0},
      // Character codes: bytes.
      {Typed::kXonChar, "17", true, 17},
      {Typed::kXoffChar, "255", true, 255},
      {Typed::kXoffChar, "256", false, 0},
      {Typed::kXonChar, "-1", false, 0},
      {Typed::kXonChar, "x", true, 0},
      // Reals: a divisor and two multipliers, never 0, negative or endless.
      {Typed::kAspectCorrection, "1.25", true, 1.25},
      {Typed::kAspectCorrection, " 0.5cm", true, 0.5},
      {Typed::kAspectCorrection, "0", false, 0},
      {Typed::kAspectCorrection, "abc", false, 0},  // reads as 0.0
      {Typed::kAspectCorrection, "-1", false, 0},
      {Typed::kAspectCorrection, "1e400", false, 0},
      {Typed::kAspectCorrection, "nan", false, 0},
      {Typed::kAspectCorrection, "100", true, 100},
      {Typed::kAspectCorrection, "100.5", false, 0},
      {Typed::kPrintAspect, "0.01", true, 0.01},
      {Typed::kPrintAspect, "0.009", false, 0},
      {Typed::kDxfScale, "0.025", true, 0.025},
      {Typed::kDxfScale, "1000000", true, 1000000},
      {Typed::kDxfScale, "1e-7", false, 0},
      {Typed::kDxfScale, "1e39", false, 0},  // would be endless in single precision
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.which) << " '" << c.text << "'");
    const plot::TypedValue v = plot::Parse_typed(c.which, c.text);
    EXPECT_EQ(v.ok, c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v.value, c.value);
    } else {
      EXPECT_FALSE(v.refusal.empty());
    }
  }
}

TEST(TypedValues, Extensions) {
  struct Case {
    const char* text;
    const char* stored;  // null: refused
  };
  const Case cases[] = {
      {"hpg", ".HPG"},  {".hp", ".HP"},   {"plt", ".PLT"}, {"$$$", ".$$$"},  {"a_1", ".A_1"},
      {".", nullptr},   {"a.b", nullptr}, {"*", nullptr},  {"a/b", nullptr}, {"a\\b", nullptr},
      {"a b", nullptr}, {"?", nullptr},   {"a:", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const plot::TypedExtension e = plot::Parse_extension(c.text);
    EXPECT_EQ(e.ok, c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(e.extension, c.stored);
    }
  }
}

TEST(TypedValues, StoredInTheirFields) {
  plot::SettingsBytes bytes = plot::SettingsBlock;
  plot::Settings s(bytes);
  plot::Store_typed(s, Typed::kDxfScale, 0.025);
  EXPECT_EQ(s.DxfScale(), 0.025f);  // single precision
  plot::Store_typed(s, Typed::kPlotterTimeout, 32000);
  EXPECT_EQ(s.PlotterTimeout(), 32000);
  plot::Store_typed(s, Typed::kXoffChar, 3);
  EXPECT_EQ(s.XoffChar(), 3);
  plot::Store_typed(s, Typed::kPrintAspect, 2.5);
  EXPECT_EQ(s.PrintAspect(), 2.5);
  plot::Store_typed(s, Typed::kAspectCorrection, 0.75);
  EXPECT_EQ(s.AspectCorrection(), 0.75);
}

// Each item of the colour menu owns its word of the settings record: setting
// it changes that word and nothing else, and reads back. The words are the
// saved block's layout of the colours, by the names the menu shows.
TEST(QuillrunColorProfile, EachItemOwnsItsWordOfTheRecord) {
  const plot::SettingsBytes saved = plot::SettingsBlock;
  const dosprog::ColorProfile p = plot::Quillrun_color_profile();
  std::map<std::string, int> word_of = {
      {"Normal Text Color", 226},    {"Menu Graphics Color", 228},  {"Bold Text Color", 230},
      {"Error Text Color", 232},     {"Highlight Foreground", 234}, {"Highlight Background", 236},
      {"Unselectable Color", 238},   {"Graphics Background", 240},
  };
  for (int pen = 1; pen <= 8; ++pen) word_of["Pen #" + std::to_string(pen) + " Color"] = 242 + 2 * pen;
  std::set<std::string> seen;
  for (const auto& item : p.items) {
    SCOPED_TRACE(item.label);
    ASSERT_TRUE(word_of.contains(item.label)) << "no word for this item";
    EXPECT_TRUE(seen.insert(item.label).second) << "item twice";
    const int word = word_of.at(item.label);
    plot::SettingsBlock = saved;
    const int value = (p.get(item.setting) + 5) % 16;
    p.set(item.setting, value);
    std::vector<int> changed;
    for (int at = 0; at < plot::kSettingsSize; ++at)
      if (plot::SettingsBlock[static_cast<std::size_t>(at)] != saved[static_cast<std::size_t>(at)]) changed.push_back(at);
    EXPECT_EQ(changed, std::vector<int>{word});
    EXPECT_EQ(plot::SettingsBlock[static_cast<std::size_t>(word)], value);
    EXPECT_EQ(p.get(item.setting), value);
  }
  // Every colour of the record is in the menu.
  EXPECT_EQ(seen.size(), word_of.size());
  plot::SettingsBlock = saved;
  plot::ChangesPending = plot::ColorRedraw = false;
  p.changed();
  p.opening();
  EXPECT_TRUE(plot::ChangesPending);
  EXPECT_TRUE(plot::ColorRedraw);
  plot::ChangesPending = plot::ColorRedraw = false;
}

}  // namespace
