// Quillrun's screen dump and printer selection: its ports, its error box
// texts and its settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/printer/ithdump.h"
#include "common/printer/pickprn.h"
#include "plot/core/settings.h"
#include "platform/bgi/graphics.h"
#include "platform/printkit/shipped.h"
#include "tests/support/pc_fixture.h"
#include "tests/support/printdecode.h"
#include "tests/support/run.h"

namespace {

// Runs the screen dump and the printer picker against a headless PC and checks what they leave
// behind: snapshots of error boxes, a printer file, the settings. Settings objects work on one
// global block, so the fixture copies it before each test and puts it back afterwards; the port
// variable is cleared there too, even when an assertion ends a test early.
class QuillrunPrinter : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = plot::SettingsBlock; }
  void TearDown() override {
    plot::SettingsBlock = saved_;
    unsetenv("DOSPC_LPT1");
  }
  void Graphics() {
    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  }
  plot::SettingsBytes saved_;
  testsupport::TempDir dir_;
};

TEST_F(QuillrunPrinter, ShippedSettingsCarryTheWholeFx85Record) {
  const plot::Settings s;
  // Compares only as many bytes as the shipped record holds.
  EXPECT_TRUE(std::equal(printkit::kShippedQuilrn.begin(), printkit::kShippedQuilrn.end(), s.PrinterRecord().begin()));
  EXPECT_EQ(s.PrinterName(), "Epson FX-85             ");
}

TEST_F(QuillrunPrinter, PortThatCannotBeOpenedShowsItsErrorBox) {
  testsupport::ScopedMachine machine("{snap:err}x", dir_.path().string());
  Graphics();
  // The directory "no" is never created, so opening fails even for writing, where a merely missing
  // file could be created.
  setenv("DOSPC_LPT1", (dir_ / "no" / "lp0").c_str(), 1);
  EXPECT_EQ(Ithaca_Dump(0), 0);
  EXPECT_EQ(bgi::getgraphmode(), -1);
  EXPECT_NE(testsupport::ReadText(dir_ / "err.txt").find("Can't open printer.  Online?"), std::string::npos);
}

TEST_F(QuillrunPrinter, FileTargetPrintsLandscapeWithTheBackgroundAsPaper) {
  testsupport::ScopedMachine machine("");
  Graphics();
  plot::Settings s;
  s.set_GraphicsBackground(13);  // list position 13 is colour 1
  bgi::setfillstyle(bgi::SOLID_FILL, 1);
  // Covers all 640 by 480 pixels with the background colour, leaving the line below as the only
  // ink.
  bgi::bar(0, 0, 639, 479);
  bgi::setcolor(14);
  bgi::line(0, 0, 639, 0);  // the screen's top row
  // The dump's file lands in the current directory; going back before the first ASSERT keeps later
  // tests unaffected.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  EXPECT_EQ(Ithaca_Dump(1 << 16 | 6), 1);
  std::filesystem::current_path(old);
  const auto out = testsupport::DecodeEscp(testsupport::ReadText(dir_ / "QUILRN.PRN"), 72, false);
  ASSERT_EQ(out.error, "");
  // Only the top row prints; turned clockwise it runs down the paper's
  // right edge.
  ASSERT_GT(out.bitmap.Count(), 0);
  // Ink may appear in the last two columns only, so a printed background or a counterclockwise
  // turn fails here.
  for (int y = 0; y < out.bitmap.height; ++y)
    for (int x = 0; x < out.bitmap.width - 2; ++x) ASSERT_FALSE(out.bitmap.At(x, y)) << x << "," << y;
}

TEST_F(QuillrunPrinter, MissingLibraryShowsItsPath) {
  testsupport::ScopedMachine machine("{snap:err}x", dir_.path().string());
  Pick_Printer();
  EXPECT_NE(testsupport::ReadText(dir_ / "err.txt").find("Can't open printer definition library: "), std::string::npos);
  // A failed pick must not mark the settings as changed.
  EXPECT_FALSE(plot::ChangesPending);
}

}  // namespace
