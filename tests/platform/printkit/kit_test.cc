// The kit's nine operations on each shipped printer: the output decoded
// back into dots and compared with the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/bgi/graphics.h"
#include "tests/platform/printkit/kit.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace printtest {
namespace {

using testsupport::Bitmap;

// Draws the picture afresh before each test and keeps its pixels in screen_ as the expected side
// of the comparisons. The copy is not refreshed: a test that draws something else has to call
// ScreenPixels again.
class KitTest : public testsupport::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    DrawPicture();
    screen_ = ScreenPixels();
  }
  // The nine operations in the programs' order; the kit's result.
  int Print(const printkit::DeviceRecord& record, int orientation, int xscale, int yscale, int paper = 0) {
    // These checks are EXPECT and not ASSERT because a fatal assertion needs a function returning
    // void, and this one hands back the result of prt_scr.
    EXPECT_EQ(printkit::reg_pdt(record.data(), 1), 1);
    EXPECT_EQ(printkit::opn_prt("LPT1", 1), 1);
    printkit::pset_pg(orientation);
    printkit::pset_uclr(0, paper);
    printkit::reg_sts_func(nullptr);
    printkit::pset_scl(xscale, yscale);
    const int result = printkit::prt_scr();
    // MemorySink::Close returns true even after a failed write, so the 0 expected here has to come
    // from the kit carrying the write error over to the close.
    EXPECT_EQ(printkit::cls_prt(1), result == printkit::kPrintWriteError ? 0 : 1);
    return result;
  }
  std::vector<std::uint8_t> screen_;
};

// Every raster language except PostScript, at one dot a pixel and enlarged.
class EachRasterPrinter : public KitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachRasterPrinter, PortraitAndLandscapeDecodeToTheScreen) {
  const auto& record = Record(GetParam());
  const printkit::Device d = DeviceOf(record);
  struct Case {
    int orientation, xscale, yscale;
  };
  // Scales are in thousandths of a dot per pixel: 1500/2000 turns the 640 by 480 screen into 960
  // by 960 dots in portrait.
  for (const Case c : {Case{0, 1000, 1000}, Case{1, 1000, 1000}, Case{0, 1500, 2000}, Case{1, 1250, 750}}) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " scales " << c.xscale << "/" << c.yscale);
    // A new Capture for each case empties the buffer, so Decode sees one dump and not several
    // joined together.
    Capture capture;
    ASSERT_EQ(Print(record, c.orientation, c.xscale, c.yscale), printkit::kPrintOk);
    const testsupport::Decoded out = Decode(d, capture.bytes());
    ASSERT_EQ(out.error, "");
    EXPECT_TRUE(out.reset_at_end);
    // A PCL page has a fixed length, so rows past its end, counted from below the top margin, are
    // missing from the expected picture too. 0 sets no limit for the other printers.
    const int max_rows = d.language == printkit::Language::kPcl5 ? d.page_dots - d.top_dots : 0;
    const Bitmap want =
        Expected(screen_, 640, 480, c.orientation == 1, c.xscale, c.yscale, d.width_dots - d.left_dots, max_rows);
    const Bitmap got = Picture(d, out.bitmap, want.width, want.height);
    EXPECT_EQ(Differences(got, want), 0);
    // Nothing outside the picture.
    EXPECT_EQ(out.bitmap.Count(), want.Count());
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EachRasterPrinter,
                         ::testing::Values("Epson FX-85", "Epson LQ-570 180 dpi", "Epson LQ-570 360x180 dpi",
                                           "HP LaserJet 300 dpi", "HP LaserJet 150 dpi"));

TEST_F(KitTest, LandscapeIsAQuarterTurnClockwiseNotAMirror) {
  Capture capture;
  const auto& record = Record("Epson FX-85");
  ASSERT_EQ(Print(record, 1, 1000, 1000), printkit::kPrintOk);
  // The page is used without Picture taking margins off, so the coordinates below hold only while
  // this record has no left margin.
  const Bitmap got = Decode(DeviceOf(record), capture.bytes()).bitmap;
  // Turned clockwise: the screen's left edge runs along the paper's top,
  // its bottom-left corner is the paper's top-left.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(got.At(479 - y, x), screen_[static_cast<size_t>(y) * 640 + x] != 0) << x << "," << y;
  // The block at the screen's top-left prints at the paper's top-right.
  EXPECT_TRUE(got.At(479 - 60, 70));
  // Screen pixel (70, 60) lies inside the block. The turn takes it to column 479 - 60 = 419, row
  // 70; a mere swap of x and y would put it at column 60, row 70, which must stay blank.
  EXPECT_FALSE(got.At(60, 70));
}

TEST_F(KitTest, ScalesAreClampedAndLongLinesCut) {
  const auto& record = Record("Epson FX-85");
  {
    Capture capture;
    // Both scales are out of range: 10 is raised to 100 and 50000 lowered to 10000, which gives
    // 640 * 100 / 1000 = 64 columns and 480 * 10000 / 1000 = 4800 rows.
    ASSERT_EQ(Print(record, 0, 10, 50000), printkit::kPrintOk);
    const Bitmap got = Decode(DeviceOf(record), capture.bytes()).bitmap;
    const Bitmap want = Expected(screen_, 640, 480, false, 100, 10000);
    EXPECT_EQ(want.width, 64);
    EXPECT_EQ(want.height, 4800);
    EXPECT_EQ(Differences(got, want), 0);
  }
  {
    // 640 pixels at 2 dots each are more than the FX-85's 960 columns.
    Capture capture;
    ASSERT_EQ(Print(record, 0, 2000, 1000), printkit::kPrintOk);
    const Bitmap got = Decode(DeviceOf(record), capture.bytes()).bitmap;
    EXPECT_LE(got.width, 960);
    // The line is cut at its right end, not wrapped: of the 1280 dots wanted, the first 960 are
    // kept, which are screen columns 0 to 479.
    EXPECT_EQ(Differences(got, Expected(screen_, 640, 480, false, 2000, 1000, 960)), 0);
  }
}

TEST_F(KitTest, PaperColourPrintsNoDots) {
  bgi::setfillstyle(bgi::SOLID_FILL, 1);
  bgi::bar(0, 0, 639, 479);
  bgi::setcolor(15);
  bgi::line(10, 10, 600, 400);
  // screen_ was copied in SetUp, before the bar and line above were drawn, so the expected dots
  // need a fresh copy.
  const auto screen = ScreenPixels();
  Capture capture;
  const auto& record = Record("HP LaserJet 150 dpi");
  ASSERT_EQ(Print(record, 0, 1000, 1000, 1), printkit::kPrintOk);
  const printkit::Device d = DeviceOf(record);
  const Bitmap got = Picture(d, Decode(d, capture.bytes()).bitmap, 640, 480);
  EXPECT_EQ(Differences(got, Expected(screen, 640, 480, false, 1000, 1000, 0, 0, 1)), 0);
  // The line covers about 591 pixels, one per column from 10 to 600. If colour 1 printed as ink,
  // nearly all 307200 dots would be set.
  EXPECT_LT(got.Count(), 2000);
}

TEST_F(KitTest, ADeviceThatFailsEndsTheDump) {
  for (const char* name : {"Epson FX-85", "HP LaserJet 300 dpi", "PostScript Letter"}) {
    SCOPED_TRACE(name);
    Capture capture(/*fail_after=*/3000);
    EXPECT_EQ(Print(Record(name), 0, 1000, 1000), printkit::kPrintWriteError);
    // The sink keeps the fitting part of the write that fails and adds nothing after it, so the
    // count is exact whatever block sizes each language writes.
    EXPECT_EQ(capture.bytes().size(), 3000u);
  }
}

// The status function is a plain function pointer and cannot carry state, so its counter lives
// here. Tests must set it to 0 before a dump, or the dump would stop too early.
int calls = 0;
// Returns 0 for the first two calls and 1 from the third on; a nonzero result makes prt_scr end
// with kPrintAborted.
int StopAtThirdPass(long, long) { return ++calls >= 3; }

TEST_F(KitTest, AnAbortedDumpStillEndsItsPageProperly) {
  for (const char* name : {"Epson FX-85", "Epson LQ-570 180 dpi", "HP LaserJet 300 dpi", "PostScript A4"}) {
    SCOPED_TRACE(name);
    const printkit::Device d = DeviceOf(Record(name));
    Capture capture;
    calls = 0;
    ASSERT_EQ(printkit::reg_pdt(Record(name).data(), 1), 1);
    ASSERT_EQ(printkit::opn_prt("LPT1", 1), 1);
    printkit::reg_sts_func(StopAtThirdPass);
    printkit::pset_scl(1000, 1000);
    EXPECT_EQ(printkit::prt_scr(), printkit::kPrintAborted);
    EXPECT_EQ(printkit::cls_prt(1), 1);
    // The registered function outlasts the dump. Later tests call prt_scr without setting one, and
    // this one would abort them, since its counter is already at 3.
    printkit::reg_sts_func(nullptr);
    // Exactly three calls: once told to stop, the kit does not ask again while it finishes the
    // page.
    EXPECT_EQ(calls, 3);
    if (d.language == printkit::Language::kPostScript) {
      // Decode does not read PostScript, so the ending is looked for as text: the page must still
      // be shown and the document closed after the abort.
      EXPECT_NE(capture.bytes().find("showpage\n%%Trailer\n%%EOF\n"), std::string::npos);
      continue;
    }
    const testsupport::Decoded out = Decode(d, capture.bytes());
    EXPECT_EQ(out.error, "");
    EXPECT_TRUE(out.reset_at_end);
    // A full dump at this scale has 480 rows. Fewer than 120 shows that the picture really stopped
    // early, and that ending the page did not print the rest.
    EXPECT_LT(out.bitmap.height, 480 / 4);
  }
}

TEST_F(KitTest, ForeignRecordsAreRefused) {
  printkit::DeviceRecord zeros{};
  EXPECT_EQ(printkit::reg_pdt(zeros.data(), 1), 0);
  EXPECT_EQ(printkit::q_dev(), nullptr);
  // `auto` drops the reference, so this is a copy; filling it leaves the shared record in
  // Library() intact for other tests.
  auto no_nul = Record("Epson FX-85");
  // Overwrites the whole name field, so that no terminating NUL is left in it, while the rest of
  // the record stays valid.
  std::fill(no_nul.begin(), no_nul.begin() + printkit::kNameSize, 'A');
  EXPECT_EQ(printkit::reg_pdt(no_nul.data(), 1), 0);
  EXPECT_EQ(printkit::reg_pdt(Record("Epson FX-85").data(), 1), 1);
  ASSERT_NE(printkit::q_dev(), nullptr);
  EXPECT_EQ(printkit::q_dev()[30], 120);
  EXPECT_EQ(printkit::q_dev()[31], 72);
}

TEST_F(KitTest, PrintToFileReplacesTheFileWhole) {
  testsupport::TempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testsupport::WriteBytes("OUT.PRN", std::vector<unsigned char>(100000, 'x'));
  ASSERT_EQ(printkit::reg_pdt(Record("Epson FX-85").data(), 1), 1);
  ASSERT_EQ(printkit::opn_prt("OUT.PRN", 1), 1);
  printkit::pset_scl(1000, 1000);
  EXPECT_EQ(printkit::prt_scr(), printkit::kPrintOk);
  EXPECT_EQ(printkit::cls_prt(1), 1);
  const std::string bytes = testsupport::ReadText("OUT.PRN");
  // ESC @ is the ESC/P reset; it now stands where the old file had two x characters.
  EXPECT_EQ(bytes.substr(0, 2), "\x1b@");
  EXPECT_EQ(Decode(DeviceOf(Record("Epson FX-85")), bytes).error, "");
  // One directory entry means that OUT.PRN is alone and no helper file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // The working directory belongs to the whole process, so later tests would otherwise run inside
  // the temporary directory.
  std::filesystem::current_path(old);
}

// No Capture lives here, so the kit opens the real destination. The variable is changed between
// opens, and each opn_prt must follow its current value.
TEST_F(KitTest, PortsGoToTheirHostDevices) {
  testsupport::TempDir dir;
  const std::string lpt2 = (dir / "lpt2.out").string();
  setenv("DOSPC_LPT2", lpt2.c_str(), 1);
  ASSERT_EQ(printkit::reg_pdt(Record("Epson FX-85").data(), 1), 1);
  ASSERT_EQ(printkit::opn_prt("LPT2", 1), 1);
  EXPECT_EQ(printkit::prt_scr(), printkit::kPrintOk);
  EXPECT_EQ(printkit::cls_prt(1), 1);
  EXPECT_GT(testsupport::ReadBytes(lpt2).size(), 1000u);
  // A full device (ENOSPC) ends the dump with an error.
  setenv("DOSPC_LPT2", "/dev/full", 1);
  // /dev/full opens normally and fails only when written to, so the error shows up in prt_scr and
  // again in cls_prt, not here.
  ASSERT_EQ(printkit::opn_prt("LPT2", 1), 1);
  EXPECT_EQ(printkit::prt_scr(), printkit::kPrintWriteError);
  EXPECT_EQ(printkit::cls_prt(1), 0);
  // A device that is not there does not open.
  setenv("DOSPC_LPT2", (dir / "missing" / "lp").c_str(), 1);
  // The parent directory `missing` does not exist, so the file cannot be created either, and the
  // open itself has to fail.
  EXPECT_EQ(printkit::opn_prt("LPT2", 1), 0);
  unsetenv("DOSPC_LPT2");
}

// PostScript, rasterised by ghostscript and compared with the screen.
class PostScriptTest : public KitTest {
 protected:
  // The page as ghostscript renders it at `dpi`: true where it is dark.
  testsupport::Image Render(const std::string& ps, int dpi) {
    // An empty image, with width 0, tells the caller to skip the test; a failing ghostscript run
    // is reported as a test failure instead.
    if (!std::filesystem::exists("/usr/bin/gs")) return {};
    testsupport::WriteBytes(dir_ / "page.ps", std::vector<unsigned char>(ps.begin(), ps.end()));
    const auto r = testsupport::Run(
        "/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r" + std::to_string(dpi),
                        "-sOutputFile=" + (dir_ / "page.png").string(), (dir_ / "page.ps").string()});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    return testsupport::ReadPng(dir_ / "page.png");
  }
  testsupport::TempDir dir_;
};

TEST_F(PostScriptTest, ImageMatchesTheScreenInBothOrientations) {
  const auto& record = Record("PostScript Letter");
  const printkit::Device d = DeviceOf(record);
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    Capture capture;
    // Two device dots (at 300 dpi) a pixel: one pixel a dot at 150 dpi.
    ASSERT_EQ(Print(record, orientation, 2000, 2000), printkit::kPrintOk);
    EXPECT_NE(capture.bytes().find("%%EOF"), std::string::npos);
    const testsupport::Image page = Render(capture.bytes(), 150);
    if (page.width == 0) GTEST_SKIP() << "ghostscript is not installed";
    EXPECT_EQ(page.width, 1275);  // 8.5 inches
    EXPECT_EQ(page.height, 1650);
    // A scale of 1000 is right although 2000 was printed: two dots at 300 dpi make one pixel of
    // the page rendered at 150 dpi.
    const Bitmap want = Expected(screen_, 640, 480, orientation == 1, 1000, 1000);
    const int x0 = d.left_dots / 2, y0 = d.top_dots / 2;  // margins at 150 dpi
    int compared = 0, wrong = 0, outside = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        // The page is rendered in gray, so the first of the three channels is enough.
        const bool dark = page.rgb[3 * (static_cast<size_t>(y) * page.width + x)] < 128;
        const int px = x - x0, py = y - y0;
        if (px < 0 || py < 0 || px >= want.width || py >= want.height) {
          outside += dark;
          continue;
        }
        // Edges may fall either way when rasterised: compare where the
        // neighbourhood agrees.
        bool uniform = true;
        // A pixel counts only if its eight neighbours have the same expected value. That leaves
        // out one-pixel lines and the rims of blocks, and compares the insides of blocks and the
        // blank paper.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) uniform &= want.At(px + dx, py + dy) == want.At(px, py);
        if (!uniform) continue;
        ++compared;
        wrong += dark != want.At(px, py);
      }
    // Guards against a comparison that passes because it skipped nearly everything: more than
    // 153600 of the 307200 pixels must have been compared.
    EXPECT_GT(compared, want.width * want.height / 2);
    // Fewer than one wrong pixel in a thousand, for example under 300 when 300000 were compared.
    EXPECT_LT(wrong, compared / 1000);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(PostScriptTest, AnAbortedPageIsStillAValidDocument) {
  Capture capture;
  calls = 0;
  ASSERT_EQ(printkit::reg_pdt(Record("PostScript A4").data(), 1), 1);
  ASSERT_EQ(printkit::opn_prt("LPT1", 1), 1);
  printkit::reg_sts_func(StopAtThirdPass);
  EXPECT_EQ(printkit::prt_scr(), printkit::kPrintAborted);
  printkit::cls_prt(1);
  printkit::reg_sts_func(nullptr);
  const testsupport::Image page = Render(capture.bytes(), 50);  // Render checks ghostscript's status
  if (page.width == 0) GTEST_SKIP() << "ghostscript is not installed";
  // The rows before the abort are there, the rest is paper.
  int dark = 0;
  for (size_t i = 0; i < page.rgb.size(); i += 3) dark += page.rgb[i] < 128;
  EXPECT_GT(dark, 0);
}

}  // namespace
}  // namespace printtest
