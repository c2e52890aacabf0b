// The settings block: shipped values, typed access, and saving it into a
// copy of an executable that carries it (this test program).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dosfs.h"
#include "plot/core/settings.h"
#include "tests/support/run.h"

namespace {

using plot::Settings;

// Built from pieces so that this program holds the marker only in the block.
std::string Marker() { return std::string("Self") + std::string("Mod"); }

// Returns the start offset of each match, overlapping matches included.
std::vector<std::size_t> Occurrences(const std::vector<unsigned char>& file, const std::string& text) {
  std::vector<std::size_t> at;
  auto it = file.begin();
  while ((it = std::search(it, file.end(), text.begin(), text.end())) != file.end()) {
    at.push_back(static_cast<std::size_t>(it - file.begin()));
    // Moves one byte past the start of the match; without this step the next search would find the
    // same match again and the loop would not end.
    ++it;
  }
  return at;
}

TEST(SettingsBlock, ShippedValues) {
  // A default Settings works on the program's own plot::SettingsBlock, so this test reads the
  // block as it was built in. Other tests that change that block have to put it back.
  const Settings s;
  EXPECT_EQ(plot::Settings_marker(), Marker());
  // The seven characters of the marker fill bytes 0 to 6, and byte 7 is the NUL that ends it.
  EXPECT_EQ(plot::SettingsBlock[7], 0);
  // Zero until a save has stored the block's file offset here.
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(s.PlotExtension(), ".PLT");
  // Pairs of the value read and the value expected. A failure reports only the zero-based index,
  // so the order here is what identifies the field.
  const std::pair<int, int> words[] = {
      {s.ScreenType(), 0},     {s.PrintPort(), 0},       {s.PrintLandscape(), 0},     {s.CommPort(), 1},
      {s.DataBits(), 7},       {s.Parity(), 3},          {s.StopBits(), 1},           {s.PlotterTimeout(), 10},
      {s.XonChar(), 17},       {s.XoffChar(), 19},       {s.Protocol(), 1},           {s.NormalTextColor(), 3},
      {s.MenuGraphicsColor(), 5}, {s.BoldTextColor(), 11}, {s.ErrorTextColor(), 4},   {s.HighlightForeground(), 0},
      {s.HighlightBackground(), 3}, {s.UnselectableColor(), 1}, {s.GraphicsBackground(), 0}, {s.HighlightAttr(), 48},
  };
  for (std::size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(words[i].first, words[i].second) << "word " << i;
  EXPECT_EQ(s.BaudRate(), 9600);
  EXPECT_EQ(s.PrintAspect(), 1.0);
  EXPECT_EQ(s.AspectCorrection(), 1.0);
  // 0.001 has no exact binary form, so this check allows a rounding difference, while the 1.0
  // values above are exact.
  EXPECT_FLOAT_EQ(s.DxfScale(), 0.001f);
  EXPECT_FALSE(s.BeepWhenDone() || s.LogIgnored() || s.BinaryDxf() || s.DeleteWhenPlotting() || s.ContinuousDelete());
  EXPECT_TRUE(s.FatPolylines());
  EXPECT_EQ(s.HeaderFile(), "");
  EXPECT_EQ(s.TrailerFile(), "");
  for (int pen = 0; pen <= 8; ++pen) EXPECT_EQ(s.PenColor(pen), pen);
  EXPECT_EQ(s.CurrentEmulation(), plot::Default_emulation());
  EXPECT_EQ(s.PrinterName(), "Epson FX-85             ");
}

// Writes through the typed setters into a local zeroed block and then looks at the raw bytes,
// which pins the layout independently of the getters. The program's own block is not involved.
TEST(SettingsBlock, FieldsLandAtTheirOffsets) {
  plot::SettingsBytes bytes{};
  Settings s(bytes);
  s.set_BaudRate(19200);
  s.set_Parity(1);
  s.set_AspectCorrection(1.25);
  s.set_ContinuousDelete(true);
  EXPECT_TRUE(s.set_TrailerFile("C:\\PLOT\\END.PLT"));
  EXPECT_FALSE(s.set_PlotExtension(".HPGL1"));  // six characters do not fit with the NUL
  EXPECT_TRUE(s.set_PlotExtension(".HPGL"));
  plot::PlotterEmulation e = plot::Default_emulation();
  e.rotate = 1;
  s.set_CurrentEmulation(e);
  s.set_PenColor(8, 15);
  // Low byte first: 19200 is 0x4B00, so byte 34 holds 0x00 and byte 35 holds 0x4B.
  EXPECT_EQ(bytes[34] | bytes[35] << 8, 19200);
  EXPECT_EQ(bytes[40], 1);
  // The double takes bytes 44 to 51.
  EXPECT_EQ(bytes[51], 0x3F);  // 1.25 = 0x3FF4000000000000, high byte last
  EXPECT_EQ(bytes[57], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[138])), "C:\\PLOT\\END.PLT");
  // Also shows that the refused six-character extension did not stay in the field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12])), ".HPGL");
  EXPECT_EQ(bytes[264 + 27], 1);
  EXPECT_EQ(bytes[258], 15);
  EXPECT_EQ(s.CurrentEmulation(), e);
}

// Runs on a copy of the running executable, because a save rewrites the file.
TEST(SettingsBlock, SavingIntoACopyOfTheProgramWritesTheBlockAtItsMarker) {
  testsupport::TempDir dir;
  const auto copy = dir / "PROGCOPY";
  std::filesystem::copy_file(dos::OwnExecutable(), copy);
  const auto original = testsupport::ReadBytes(copy);
  const auto found = Occurrences(original, Marker());
  // Must stop the test on failure, since found[0] is used from here on.
  ASSERT_EQ(found.size(), 1u) << "the marker must occur only in the block";

  // The setters below change the block shared with the other tests, so its bytes are kept here and
  // put back in the last line.
  const plot::SettingsBytes saved_block = plot::SettingsBlock;
  Settings s;
  s.set_BaudRate(2400);
  ASSERT_EQ(plot::Save_settings_block(copy.string()), 0);
  // The save records the offset in the block in memory too, so s sees it at once.
  EXPECT_EQ(s.position(), static_cast<std::int32_t>(found[0]));

  auto bytes = testsupport::ReadBytes(copy);
  ASSERT_EQ(bytes.size(), original.size());
  // The position field is part of this comparison, so the file must hold the offset as well.
  EXPECT_TRUE(std::equal(plot::SettingsBlock.begin(), plot::SettingsBlock.end(), bytes.begin() + found[0]));
  // Everything outside the block is untouched.
  std::copy(original.begin() + found[0], original.begin() + found[0] + plot::kSettingsSize, bytes.begin() + found[0]);
  EXPECT_EQ(bytes, original);

  // A second save goes to the stored position.
  s.set_BaudRate(38400);
  ASSERT_EQ(plot::Save_settings_block(copy.string()), 0);
  plot::SettingsBytes in_file{};
  const auto again = testsupport::ReadBytes(copy);
  std::copy_n(again.begin() + found[0], plot::kSettingsSize, in_file.begin());
  // Reads the bytes taken from the file, not the block in memory, so it proves what was written.
  EXPECT_EQ(Settings(in_file).BaudRate(), 38400);
  EXPECT_EQ(Settings(in_file).position(), static_cast<std::int32_t>(found[0]));
  plot::SettingsBlock = saved_block;
}

}  // namespace
