// Showing slides and library entries on the headless screen (options s, v, o).
#include <gtest/gtest.h>

#include <string>

#include "slide/program.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using slidegen::Options;
using slidegen::SlideBuilder;

namespace {

const std::string kBannerLine = std::string("\n") + slide::kBanner;
const std::string kDone = "\n\nLanternbox has completed.\n";

class ShowTest : public ::testing::Test {
 protected:
  RunResult Lantbx(const std::vector<std::string>& args, const std::string& keys,
                   std::map<std::string, std::string> env = {}) {
    RunOptions o;
    o.cwd = dir_.path();
    // The caller's variables go in first, so the three settings below win over any of the same
    // name.
    o.env = std::move(env);
    o.env["DOSPC_SCREEN"] = "headless";
    o.env["DOSPC_KEYS"] = keys;
    o.env["DOSPC_SNAP"] = dir_.path().string();
    return testsupport::Run(testsupport::LantbxPath(), args, o);
  }
  void Write(const std::string& name, const SlideBuilder& s) { slidegen::WriteFile((dir_ / name).string(), s.bytes()); }
  // Runs `args`, snapping the screen when the program waits for its key.
  Image Snap(const std::vector<std::string>& args, const std::string& name = "shot") {
    // The x after the snapshot is the one key the program waits for; without it the run would end
    // as a keyboard interrupt. Use this only for runs that need a single key and finish normally,
    // since status and whole output are checked.
    RunResult r = Lantbx(args, "{snap:" + name + "}x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kBannerLine + kBannerLine + kDone);
    return ReadPng(dir_ / (name + ".png"));
  }
  std::string Bytes(const std::string& name) { return testsupport::ReadText(dir_ / name); }
  TempDir dir_;
};

// One solid fill over the whole slide, in white.
void Block(SlideBuilder& s) { s.Colour(7).SolidFill({{0, 0}, {639, 0}, {639, 479}, {0, 479}}).End(); }

// Every record kind, several colours.
void Drawing(SlideBuilder& s) {
  s.Colour(1).Vector(10, 10, 600, 400).Colour(3).OffsetVector(-5, 5, 50, -20).CommonEndpoint(30, 40);
  s.Colour(5).SolidFill({{100, 100}, {200, 120}, {150, 250}}, 4).Colour(2).Vector(0, 479, 639, 0).End();
}

TEST_F(ShowTest, ZoomCodesOneToFourPutTheSlideInItsQuarter) {
  SlideBuilder s;
  Block(s);
  Write("BLOCK.SLD", s);
  const char* codes[] = {"1", "2", "3", "4"};
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(codes[q]);
    // The "0" fills the place of the time argument so that the zoom code can follow it.
    Image img = Snap({"s", "block", "0", codes[q]});
    ASSERT_EQ(img.width, 640);
    for (int k = 0; k < 4; ++k) {
      // Quarters are numbered row by row from the top left: k = 3 gives x0 = 320 and y0 = 240, the
      // bottom right.
      int x0 = (k % 2) * 320, y0 = (k / 2) * 240;
      // The ten pixel inset leaves the seams between quarters out of the check. The far bounds are
      // exclusive, so a full quarter counts 300 * 220 = 66000.
      int lit = img.LitIn(x0 + 10, y0 + 10, x0 + 310, y0 + 230);
      if (k == q)
        EXPECT_EQ(lit, 300 * 220) << "quarter " << k;
      else
        EXPECT_EQ(lit, 0) << "quarter " << k;
    }
  }
}

TEST_F(ShowTest, ByteOrderAndFormatLevelDoNotChangeThePicture) {
  Options high_first, old_format;
  high_first.high_byte_first = true;
  old_format.level = 1;
  SlideBuilder little, big(high_first), old(old_format);
  Drawing(little);
  Drawing(big);
  Drawing(old);
  Write("LITTLE.SLD", little);
  Write("BIG.SLD", big);
  Write("OLD.SLD", old);
  Image a = Snap({"s", "little"}, "little");
  // Three blank pictures would also be equal, so the first must hold a real drawing before the
  // others are compared with it.
  ASSERT_GT(a.LitIn(0, 0, 640, 480), 1000);
  EXPECT_EQ(a.rgb, Snap({"s", "big"}, "big").rgb);
  EXPECT_EQ(a.rgb, Snap({"s", "old"}, "old").rgb);
}

TEST_F(ShowTest, DisplayTypesChooseTheModeAndSuperVgaUsesAutoCadColours) {
  SlideBuilder s;
  s.Colour(5).SolidFill({{0, 0}, {639, 0}, {639, 479}, {0, 479}}).End();
  Write("BLUE.SLD", s);
  struct {
    const char* option;
    int width;
    // DAC levels run from 0 to 63 and the snapshot's from 0 to 255, so 63 becomes 0xFF, 42 becomes
    // 0xAA and 21 becomes 0x55.
    int rgb[3];  // the fill: AutoCAD blue (colour 5)
  } cases[] = {
      {"s", 640, {0x55, 0x55, 0xFF}},   // 16 colours: light blue (PC colour 9)
      {"sL", 640, {0xAA, 0x00, 0xAA}},  // 8514: colour 5 itself, the default DAC's magenta
      {"sS", 800, {0x00, 0x00, 0xFF}},  // Super VGA: acad_rgb 5 = (0, 0, 63)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Image img = Snap({c.option, "blue"}, std::string("mode") + c.option);
    ASSERT_EQ(img.width, c.width);
    // The centre pixel, three bytes each, row after row: at 640 x 480 that is 3 * (240 * 640 +
    // 320) = 461760. Using the picture's own size makes it work for the 800 wide mode as well.
    const std::uint8_t* p = &img.rgb[3 * (static_cast<size_t>(img.height / 2) * img.width + img.width / 2)];
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2]}));
  }
}

TEST_F(ShowTest, ViewingALibraryEntryDrawsTheSameAsItsSlideFile) {
  SlideBuilder a, b;
  Drawing(a);
  Block(b);
  Write("A.SLD", a);
  Write("B.SLD", b);
  // The library is built from the two slide files, so they must be written first.
  ASSERT_EQ(Lantbx({"i", "lib", "a", "b"}, "").status, 0);
  Image file = Snap({"s", "a"}, "file");
  Image entry = Snap({"v", "lib", "a"}, "entry");
  EXPECT_EQ(file.rgb, entry.rgb);
  // The second entry must give its own picture, not the first one's; the white block lights every
  // pixel.
  EXPECT_EQ(Snap({"v", "lib", "b"}, "b").LitIn(0, 0, 640, 480), 640 * 480);
  RunResult r = Lantbx({"v", "lib", "missing"}, "");
  EXPECT_EQ(r.status, 1);
  // The name was typed in lower case, but the message shows it in capitals.
  EXPECT_EQ(r.err, "\nError: Entry to view isn't in library: MISSING.\n");
}

TEST_F(ShowTest, EscapeWhileDrawingLeavesAPartialPictureWithItsTitle) {
  SlideBuilder s;
  s.Colour(7);
  // Each vector is level and fills one row from column 100 to 600, so counting lit rows counts the
  // vectors drawn.
  for (int i = 0; i < 400; ++i) s.Vector(100, i, 600, i);
  s.End();
  Write("LINES.SLD", s);
  // Escape arrives after 100 looks at the keyboard: about 100 lines drawn.
  RunResult r = Lantbx({"sN", "lines"}, "{after:100}{Esc}{snap:part}x");
  ASSERT_EQ(r.status, 0) << r.err;
  Image img = ReadPng(dir_ / "part.png");
  ASSERT_EQ(img.width, 640);
  int rows = 0;
  // Column 300 crosses every line, so one look per row is enough. The bounds leave 20 either side
  // of the expected 100, far from the 400 of a finished drawing.
  for (int y = 0; y < 480; ++y) rows += img.Lit(300, y) ? 1 : 0;
  EXPECT_GT(rows, 80);
  EXPECT_LT(rows, 120);
  // The title, the bare name, stands at (10, 2) on its black bar.
  EXPECT_GT(img.LitIn(10, 2, 10 + 5 * 8, 10), 20);
  // The title's five letters, eight pixels each, end at column 50 and the lines start at 100, so
  // this patch between them must stay dark.
  EXPECT_EQ(img.LitIn(60, 20, 90, 40), 0);
}

TEST_F(ShowTest, TimeArgumentWaitsInsteadOfReadingAKey) {
  SlideBuilder s;
  Drawing(s);
  Write("PLAN.SLD", s);
  // No keys at all: a read would act as Ctrl-Break.
  RunResult r = Lantbx({"s", "plan", "5"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBannerLine + kBannerLine + kDone);
  // The same command without the time does read a key. With the script empty it ends as an
  // interrupt, which shows that the run above never asked for one.
  r = Lantbx({"s", "plan"}, "");
  EXPECT_EQ(r.status, 130);  // 128 + SIGINT, as for Ctrl-C
  EXPECT_NE(r.out.find("Lanternbox terminated on keyboard interrupt."), std::string::npos);
  EXPECT_EQ(r.out.find("completed"), std::string::npos);
}

TEST_F(ShowTest, InvalidZoomCodeIsReportedOnTheTextScreen) {
  SlideBuilder s;
  Drawing(s);
  Write("PLAN.SLD", s);
  // The 9 stands where the zoom test passes 1 to 4. Were it accepted, the x would end the wait and
  // the status would be 0.
  RunResult r = Lantbx({"s", "plan", "0", "9"}, "x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError: Invalid zoom mode.\n");
}

}  // namespace
