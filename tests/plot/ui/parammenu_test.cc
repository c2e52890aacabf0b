// What the Parameter and Communications menus store for a typed text, and
// the colour menu's profile over the settings record.
#include "plot/ui/parammenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// The colour profile reaches every colour word of the record, and nothing
// else.
TEST(QuillrunColorProfile, EveryColourWord) {
  const plot::SettingsBytes saved = plot::SettingsBlock;
  const dosprog::ColorProfile p = plot::Quillrun_color_profile();
  ASSERT_EQ(p.items.size(), 16u);
  EXPECT_EQ(p.sample, 219);
  EXPECT_EQ(p.pick_bottom, 21);
  EXPECT_EQ(p.help, 8);
  // Shipped: 3, 5, 11, 4, 0, 3, 1 and positions 0, 1..8.
  const int shipped[] = {3, 11, 5, 4, 0, 3, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (std::size_t i = 0; i < p.items.size(); ++i) EXPECT_EQ(p.get(p.items[i].setting), shipped[i]) << p.items[i].label;
  // Word offsets in the order of the items.
  const int offsets[] = {226, 230, 228, 232, 234, 236, 238, 240, 244, 246, 248, 250, 252, 254, 256, 258};
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    SCOPED_TRACE(p.items[i].label);
    plot::SettingsBlock = saved;
    p.set(p.items[i].setting, 9 + static_cast<int>(i % 6));
    for (int at = 0; at < plot::kSettingsSize; ++at) {
      const bool is_word = at == offsets[i] || at == offsets[i] + 1;
      if (!is_word) {
        ASSERT_EQ(plot::SettingsBlock[static_cast<std::size_t>(at)], saved[static_cast<std::size_t>(at)]) << at;
      }
    }
    EXPECT_EQ(plot::SettingsBlock[static_cast<std::size_t>(offsets[i])], 9 + i % 6);
    EXPECT_EQ(p.get(p.items[i].setting), static_cast<int>(9 + i % 6));
  }
  plot::SettingsBlock = saved;
  plot::ChangesPending = plot::ColorRedraw = false;
  p.changed();
  p.opening();
  EXPECT_TRUE(plot::ChangesPending);
  EXPECT_TRUE(plot::ColorRedraw);
  plot::ChangesPending = plot::ColorRedraw = false;
}

}  // namespace
