// Printing the screen from the slide program: options o, s and v with the
// asterisk or flag P, the browser and the pan and zoom viewer; the output
// decoded back into dots and compared with the screen.
#include <gtest/gtest.h>

#include <string>

#include "slide/program.h"
#include "tests/support/png.h"
#include "tests/support/printdecode.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

using slidegen::SlideBuilder;
using testsupport::Bitmap;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

namespace {

const std::string kBannerLine = std::string("\n") + slide::kBanner;
const std::string kDone = "\n\nLanternbox has completed.\n";

// The shipped Epson FX-85 on VGA: 120 x 72 dpi, 7.8 inches across the
// 639 pixels of the screen in portrait, 6.9 inches across its 479 rows in
// landscape.
constexpr int kPortraitX = 120 * 7800 / 639, kPortraitY = static_cast<int>(72 * (7.8 / 639) * 1000);
// In landscape the screen's rows run across the paper, so Y takes the 120 dpi (1728) and X the 72
// dpi (1037).
constexpr int kLandscapeY = 120 * 6900 / 479, kLandscapeX = static_cast<int>(72 * (6.9 / 479) * 1000);

class PrintTest : public ::testing::Test {
 protected:
  // Every test starts with PLAN.SLD in its own temporary directory; the runs name it as plain
  // "plan".
  void SetUp() override {
    SlideBuilder d;
    d.Colour(1).Vector(10, 10, 600, 400).Colour(3).OffsetVector(-5, 5, 50, -20).CommonEndpoint(30, 40);
    d.Colour(5).SolidFill({{100, 100}, {200, 120}, {150, 250}}, 4).Colour(2).Vector(0, 479, 639, 0).End();
    slidegen::WriteFile((dir_ / "PLAN.SLD").string(), d.bytes());
  }
  RunResult Lantbx(const std::vector<std::string>& args, const std::string& keys,
                   std::map<std::string, std::string> env = {}) {
    RunOptions o;
    o.cwd = dir_.path();
    o.env = std::move(env);
    o.env["DOSPC_SCREEN"] = "headless";
    o.env["DOSPC_KEYS"] = keys;
    o.env["DOSPC_SNAP"] = dir_.path().string();
    // The port files are set only if the caller gave none, so a test can aim a port at a bad path.
    // The screen, key and snapshot settings above always replace the caller's.
    if (!o.env.count("DOSPC_LPT1")) o.env["DOSPC_LPT1"] = (dir_ / "lpt1.out").string();
    if (!o.env.count("DOSPC_LPT2")) o.env["DOSPC_LPT2"] = (dir_ / "lpt2.out").string();
    return testsupport::Run(testsupport::LantbxPath(), args, o);
  }
  // The snapshot's lit pixels.
  std::vector<std::uint8_t> Screen(const std::string& name) {
    const testsupport::Image img = testsupport::ReadPng(dir_ / (name + ".png"));
    // A function that returns a value can't use ASSERT, so a wrong width only records a failure;
    // the loop condition then keeps the copy from running and the result stays dark.
    EXPECT_EQ(img.width, 640);
    std::vector<std::uint8_t> lit(640 * 480);
    for (int y = 0; y < img.height && img.width == 640; ++y)
      for (int x = 0; x < 640; ++x) lit[static_cast<size_t>(y) * 640 + x] = img.Lit(x, y);
    return lit;
  }
  Bitmap Printed(const std::string& port) {
    const testsupport::Decoded out = testsupport::DecodeEscp(testsupport::ReadText(dir_ / port), 72, false);
    EXPECT_EQ(out.error, "");
    // This also holds for a dump cut short by Escape, since that test decodes its output here too.
    EXPECT_TRUE(out.reset_at_end);
    return out.bitmap;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  TempDir dir_;
};

TEST_F(PrintTest, EveryWayToPrintGivesThePictureOnTheChosenPort) {
  // The v and f cases below open this library, so it must exist before the loop.
  ASSERT_EQ(Lantbx({"i", "lib", "plan"}, "").status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string keys;
    const char* port;
    bool landscape;
  };
  // Flag P prints without an asterisk in the keys, 2 moves the output to the second port and R
  // turns the picture. Each script snaps the screen before any asterisk, which gives the picture
  // to compare with.
  for (const Case& c : {
           Case{{"s2", "plan"}, "{snap:shot}*", "lpt2.out", false},
           Case{{"sRP", "plan"}, "{snap:shot}x", "lpt1.out", true},
           Case{{"v", "lib", "plan"}, "{snap:shot}*", "lpt1.out", false},
           Case{{"f", "lib"}, "{snap:shot}*{Enter}", "lpt1.out", false},
           Case{{"fP2", "lib"}, "{snap:shot}{Enter}", "lpt2.out", false},
           Case{{"g", "plan"}, "{snap:shot}*{Enter}", "lpt1.out", false},
           Case{{"gR", "plan"}, "{snap:shot}*{Enter}", "lpt1.out", true},
       }) {
    SCOPED_TRACE(c.args[0]);
    // Both files go before each run; one left by an earlier case would upset the check that the
    // other port stayed unused. Removing a file that isn't there is no error.
    std::filesystem::remove(dir_ / "lpt1.out");
    std::filesystem::remove(dir_ / "lpt2.out");
    RunResult r = Lantbx(c.args, c.keys);
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the tail is compared, so what comes before it may differ from option to option.
    EXPECT_EQ(r.out.substr(r.out.size() - kDone.size()), kDone);
    const Bitmap want = c.landscape ? testsupport::Expected(Screen("shot"), 640, 480, true, kLandscapeX, kLandscapeY)
                                    : testsupport::Expected(Screen("shot"), 640, 480, false, kPortraitX, kPortraitY);
    EXPECT_EQ(testsupport::Differences(Printed(c.port), want), 0);
    EXPECT_FALSE(Exists(std::string(c.port) == "lpt1.out" ? "lpt2.out" : "lpt1.out"));
  }
}

TEST_F(PrintTest, OptionOPrintsWithoutAKeyAndShowPrintsOnlyOnTheAsterisk) {
  // Besides showing that another key prints nothing, this run leaves shot.png, which the option o
  // run below is compared with, as that one takes no snapshot.
  ASSERT_EQ(Lantbx({"s", "plan"}, "{snap:shot}x").status, 0);
  EXPECT_FALSE(Exists("lpt1.out"));
  // No key script at all: the dump only glances at the keyboard, so it
  // runs to its end.
  RunResult r = Lantbx({"o", "plan"}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kBannerLine + kBannerLine + kDone);
  EXPECT_EQ(testsupport::Differences(Printed("lpt1.out"),
                                     testsupport::Expected(Screen("shot"), 640, 480, false, kPortraitX, kPortraitY)),
            0);
}

TEST_F(PrintTest, APrinterThatCannotBeOpenedOrFailsIsErrorTwenty) {
  // The first path lies in a directory that doesn't exist, so opening fails; /dev/full opens but
  // refuses the data written. Both must end in the same message, with exit status 1.
  for (const std::string& lpt1 : {(dir_ / "no" / "lp0").string(), std::string("/dev/full")}) {
    SCOPED_TRACE(lpt1);
    RunResult r = Lantbx({"o", "plan"}, "", {{"DOSPC_LPT1", lpt1}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nError: Can't open printer port.\n");
    // The closing line still goes to standard output after the error.
    EXPECT_EQ(r.out.substr(r.out.size() - kDone.size()), kDone);
  }
}

TEST_F(PrintTest, EscapeEndsTheDumpAndTheViewerGoesOn) {
  // Escape comes after three looks at the keyboard, once the asterisk has started the dump. The
  // second snapshot and Enter then need a viewer that is still running.
  RunResult r = Lantbx({"g", "plan"}, "{snap:before}*{after:3}{Esc}{snap:after}{Enter}");
  ASSERT_EQ(r.status, 0) << r.err;
  const Bitmap printed = Printed("lpt1.out");
  EXPECT_GT(printed.height, 0);
  // A whole portrait picture is about 480 * 0.878 = 421 dots high, so fewer than 40 shows that the
  // dump stopped early, while the check above shows that it had begun.
  EXPECT_LT(printed.height, 5 * 8);
  EXPECT_EQ(Screen("before"), Screen("after"));
}

}  // namespace
