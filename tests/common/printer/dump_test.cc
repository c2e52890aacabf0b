// Ithaca_Dump and Report_Status: scale formulas, the progress box, Escape,
// ports that do not open and printers that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/printer/ithdump.h"
#include "platform/bgi/graphics.h"
#include "tests/platform/printkit/kit.h"
#include "tests/common/printer/profile.h"
#include "tests/support/fault_port.h"
#include "tests/support/run.h"

namespace printtest {
namespace {

using testsupport::Bitmap;

// Fixture that draws a picture on a 640 x 480 screen and keeps its pixels in screen_, so that a
// test can compare both the paper and the screen after a dump with what stood there before.
class DumpTest : public ::testing::Test {
 protected:
  // The script has to reach machine_ at construction, because SetUp already draws on that machine.
  // Derived fixtures choose their keys through this argument.
  explicit DumpTest(const std::string& script = "") : machine_(script) {}
  void SetUp() override {
    ResetState();
    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    DrawPicture();
    screen_ = ScreenPixels();
  }
  // The scales the dump computes for the registered device on VGA (aspect 1).
  static void Scales(const printkit::Device& d, bool landscape, double stretch, int& xs, int& ys) {
    // Scales are thousandths of a printer dot per screen pixel, cut to whole numbers. Landscape
    // turns the picture, so the screen's height runs across the paper and takes xdpi. At 120 x 72
    // dpi and stretch 1, ys is 120 * 6900 / 479 = 1728 and xs is 72 * 6.9 / 479 * 1000 = 1037.
    if (landscape) {
      ys = static_cast<int>(static_cast<double>(d.xdpi) * 6900 / 479 * stretch);
      xs = static_cast<int>(d.ydpi * (6.9 / 1.0 / 479) * 1000);
    } else {
      // At 120 x 72 dpi and stretch 1, xs is 120 * 7800 / 639 = 1464 and ys is 72 * 7.8 / 639 *
      // 1000 = 878.
      xs = static_cast<int>(d.xdpi * 7800L / 639);
      ys = static_cast<int>(d.ydpi * (1.0 * 7.8 / 639) * 1000 * stretch);
    }
  }
  testsupport::ScopedMachine machine_;
  std::vector<std::uint8_t> screen_;
};

TEST_F(DumpTest, PrintsTheScreenAtSevenPointEightInchesWithoutTheBox) {
  struct Case {
    const char* printer;
    int orientation;
    double stretch;
  };
  for (const Case c : {Case{"Epson FX-85", 0, 1.0}, Case{"Epson FX-85", 1, 1.0}, Case{"Epson LQ-570 180 dpi", 0, 1.0},
                       Case{"HP LaserJet 300 dpi", 1, 1.0}, Case{"HP LaserJet 150 dpi", 0, 1.5},
                       Case{"Epson LQ-570 180 dpi", 1, 0.75}}) {
    SCOPED_TRACE(testing::Message() << c.printer << " orientation " << c.orientation << " stretch " << c.stretch);
    // The state is one static object, so without this the counters and the record would carry over
    // from the previous case.
    ResetState();
    State().record = Record(c.printer);
    State().orientation = c.orientation;
    State().aspect = c.stretch;
    const printkit::Device d = DeviceOf(State().record);
    Capture capture;
    ASSERT_EQ(Ithaca_Dump(0), 1);
    EXPECT_EQ(State().no_port, 0);
    int xs, ys;
    Scales(d, c.orientation == 1, c.stretch, xs, ys);
    // For PCL 5 the expected picture is also limited in rows, to what the page has left below
    // top_dots.
    const int max_rows = d.language == printkit::Language::kPcl5 ? d.page_dots - d.top_dots : 0;
    const Bitmap want = Expected(screen_, 640, 480, c.orientation == 1, xs, ys, d.width_dots - d.left_dots, max_rows);
    // 7.8 inches across in portrait, 6.9 in landscape.
    const double inches = static_cast<double>(want.width) / d.xdpi;
    // The printer aspect ratio stretches the screen's height, across the paper in landscape.
    EXPECT_NEAR(inches, c.orientation ? 6.9 * 480 / 479 * c.stretch : 7.8 * 640 / 639, 0.02);
    const testsupport::Decoded out = Decode(d, capture.bytes());
    ASSERT_EQ(out.error, "");
    // The progress box (white text) would show as dots: none.
    EXPECT_EQ(Differences(Picture(d, out.bitmap, want.width, want.height), want), 0);
    EXPECT_EQ(ScreenPixels(), screen_);  // the box's places restored
    // A dump that succeeds stays in graphics mode. The failing dumps further down leave it, and
    // getgraphmode then gives -1.
    EXPECT_GE(bgi::getgraphmode(), 0);
  }
}

// Where the box stands at each write to the device.
std::vector<std::uint8_t> original;
// Holds changes of position, not writes: a run of writes with the box in one place adds one entry.
std::vector<std::string> positions;
// Finds the box by comparing two corners of the screen with `original`, so the test must fill
// `original` and clear `positions` before the dump starts.
void NoteBox() {
  const auto now = ScreenPixels();
  auto changed = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (now[static_cast<size_t>(y) * 640 + x] != original[static_cast<size_t>(y) * 640 + x]) return true;
    return false;
  };
  // Each corner is 122 x 24 pixels with both ends included: x 518 to 639 and y 456 to 479 at the
  // bottom right, x 0 to 121 and y 0 to 23 at the top left.
  const bool bottom_right = changed(639 - 121, 479 - 23, 639, 479), top_left = changed(0, 0, 121, 23);
  const std::string p = bottom_right && top_left ? "both"
                        : bottom_right           ? "bottom-right"
                        : top_left               ? "top-left"
                                                 : "none";
  if (positions.empty() || positions.back() != p) positions.push_back(p);
}

TEST_F(DumpTest, NonSquarePixelsKeepTheScreensProportionsOnPaper) {
  int gd = bgi::EGA, gm = bgi::EGAHI;  // 640 x 350 on a 4:3 screen
  bgi::initgraph(&gd, &gm, "");
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  int xasp, yasp;
  bgi::getaspectratio(&xasp, &yasp);
  // With square pixels the test would pass without any correction of the aspect ratio, so it
  // insists on a mode that needs one.
  ASSERT_NE(xasp, yasp);
  bgi::rectangle(0, 0, 639, 349);  // the whole screen's outline
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    State().orientation = orientation;
    Capture capture;
    ASSERT_EQ(Ithaca_Dump(0), 1);
    const Bitmap out = Decode(DeviceOf(State().record), capture.bytes()).bitmap;
    // FX-85 dots are 1/120 inch across and 1/72 inch down.
    const double across = out.width / 120.0, down = out.height / 72.0;
    // In landscape the screen's width runs down the paper, so the ratio is turned over before it
    // is compared with 4:3.
    EXPECT_NEAR(orientation ? down / across : across / down, 4.0 / 3.0, 0.02);
  }
}

TEST_F(DumpTest, ProgressBoxMovesOnceAtHalfWay) {
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    State().orientation = orientation;
    original = ScreenPixels();
    positions.clear();
    Capture capture;
    capture.OnWrite(NoteBox);
    ASSERT_EQ(Ithaca_Dump(0), 1);
    // Something is written before the box appears. "both" must not turn up, so the first place is
    // restored before the next write, and no "none" at the end means that nothing is sent once the
    // box is gone.
    EXPECT_EQ(positions, (std::vector<std::string>{"none", "bottom-right", "top-left"}));
    EXPECT_EQ(ScreenPixels(), original);
  }
}

TEST_F(DumpTest, QuillrunTakesTheOrientationFromTheArgumentAndPrintsThePaperColourBlank) {
  // A negative orientation makes Printer_profile hand out a null orientation callback, which
  // leaves the dump its argument to go by.
  State().orientation = -1;
  State().paper = 1;
  State().record = Record("Epson FX-85");
  bgi::setbkcolor(1);
  bgi::setfillstyle(bgi::SOLID_FILL, 1);
  bgi::bar(0, 0, 639, 479);
  bgi::setcolor(14);
  bgi::line(0, 0, 200, 100);
  // The bar and the line have replaced the picture from SetUp, so screen_ no longer describes the
  // screen.
  const auto screen = ScreenPixels();
  Capture capture;
  // The orientation sits above bit 15 and the port index below it: 1 << 16 is 65536, plus port 0.
  ASSERT_EQ(Ithaca_Dump((1 << 16) | 0), 1);  // LPT1, landscape
  const printkit::Device d = DeviceOf(State().record);
  int xs, ys;
  Scales(d, true, 1.0, xs, ys);
  const Bitmap want = Expected(screen, 640, 480, true, xs, ys, d.width_dots, 0, 1);
  EXPECT_EQ(Differences(Decode(d, capture.bytes()).bitmap, want), 0);
  EXPECT_EQ(ScreenPixels(), screen);
}

class DumpEscapeTest : public DumpTest {
 protected:
  // The Esc is held back so that some passes reach the paper before the abort.
  DumpEscapeTest() : DumpTest("{after:5}{Esc}") {}
};

TEST_F(DumpEscapeTest, EscapeAbortsCleanly) {
  Capture capture;
  // An abort by the user is no port error: the result is 1, as for a full dump, and no_port stays
  // 0.
  EXPECT_EQ(Ithaca_Dump(0), 1);
  EXPECT_EQ(State().no_port, 0);
  const testsupport::Decoded out = Decode(DeviceOf(State().record), capture.bytes());
  ASSERT_EQ(out.error, "");
  // Five passes of eight rows printed, the paper ejected, the printer reset.
  EXPECT_LE(out.bitmap.height, 6 * 8);
  EXPECT_GT(out.bitmap.height, 0);
  EXPECT_EQ(out.form_feeds, 1);
  EXPECT_TRUE(out.reset_at_end);
  EXPECT_EQ(ScreenPixels(), screen_);
}

class DumpOtherKeyTest : public DumpTest {
 protected:
  DumpOtherKeyTest() : DumpTest("{after:5}x") {}
};

TEST_F(DumpOtherKeyTest, OtherKeysAreIgnored) {
  Capture capture;
  EXPECT_EQ(Ithaca_Dump(0), 1);
  const printkit::Device d = DeviceOf(State().record);
  // The full height shows that the dump ran to its end: 878 is the portrait ys for 72 dpi, and 480
  // * 878 / 1000 gives 421 rows.
  EXPECT_EQ(Decode(d, capture.bytes()).bitmap.height, 480 * 878 / 1000);
  // The key must really have been read. Left in the queue, it would prove nothing about being
  // ignored.
  EXPECT_TRUE(machine_.pc().backend().InputEnded());
}

TEST_F(DumpTest, PortsThatFailLeaveGraphicsAndReport) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    std::string lpt1;
    long fail_after;  // -1: through the real device
  };
  for (const Case& c : {Case{"missing device", (dir / "no" / "lp0").string(), -1}, Case{"full device", "/dev/full", -1},
                        Case{"device gone mid-dump", "", 5000}}) {
    SCOPED_TRACE(c.what);
    // Each failure closes graphics, so every case starts the mode and draws the picture again.
    ResetState();
    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    DrawPicture();
    // Created just for the case that fails after a number of bytes; the other cases must reach the
    // device named in DOSPC_LPT1.
    std::unique_ptr<Capture> capture;
    if (c.fail_after >= 0) {
      capture = std::make_unique<Capture>(c.fail_after);
    } else {
      setenv("DOSPC_LPT1", c.lpt1.c_str(), 1);
    }
    EXPECT_EQ(Ithaca_Dump(0), 0);
    EXPECT_EQ(State().no_port, 1);
    EXPECT_EQ(bgi::getgraphmode(), -1);
    unsetenv("DOSPC_LPT1");
  }
}

TEST_F(DumpTest, PortFaultsEndTheDumpWithTheError) {
  struct Case {
    const char* what;
    int port;  // index: 0 LPT1, 2 COM1
    void (*plan)(testsupport::FaultPlan&);
  };
  for (const Case& c : {
           Case{"cannot open", 0,
                [](testsupport::FaultPlan& p) { p.open_fails = ports::Status(ports::Code::kNoDevice, "no"); }},
           Case{"paper out", 0,
                [](testsupport::FaultPlan& p) {
                  p.fault = testsupport::FaultKind::kPaperOut;
                  p.fault_at_write = 4;
                }},
           Case{"hung up (EPIPE)", 2,
                [](testsupport::FaultPlan& p) {
                  p.fault = testsupport::FaultKind::kHangUp;
                  p.fault_at_write = 3;
                }},
           Case{"I/O error", 1,
                [](testsupport::FaultPlan& p) {
                  p.fault = testsupport::FaultKind::kIoError;
                  p.fault_at_write = 10;
                }},
           Case{"stops taking bytes", 0,
                [](testsupport::FaultPlan& p) {
                  p.stall_after = 4000;
                  p.real_waits = true;
                }},
       }) {
    SCOPED_TRACE(c.what);
    ResetState();
    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    DrawPicture();
    testsupport::FaultPorts faults;
    // Right for the indexes 0 to 2 used here: 0 is LPT1, 1 is LPT2 and 2 is COM1.
    const ports::PortId id = c.port == 2 ? ports::Com(1) : ports::Lpt(c.port + 1);
    c.plan(faults.Plan(id));
    printkit::Set_stall_timeout(300);
    // EXPECT rather than ASSERT, so that a failure here still reaches the line that sets the
    // timeout back to 0.
    EXPECT_EQ(Ithaca_Dump(c.port), 0);
    printkit::Set_stall_timeout(0);
    EXPECT_EQ(State().no_port, 1);
    EXPECT_EQ(bgi::getgraphmode(), -1);
  }
}

TEST_F(DumpTest, ShortWritesOnASerialPrinterLoseNothing) {
  testsupport::FaultPorts faults;
  testsupport::FaultPlan& plan = faults.Plan(ports::Com(2));
  // No write takes more than 7 bytes, so the dump has to go on from where each short write
  // stopped.
  plan.max_write = 7;
  // Index 3 is COM2, the port whose plan was set above.
  ASSERT_EQ(Ithaca_Dump(3), 1);
  EXPECT_EQ(plan.closes, 1);
  const printkit::Device d = DeviceOf(State().record);
  int xs, ys;
  Scales(d, false, 1.0, xs, ys);
  const std::string bytes(plan.written.begin(), plan.written.end());
  EXPECT_EQ(Differences(Decode(d, bytes).bitmap, Expected(screen_, 640, 480, false, xs, ys, d.width_dots)), 0);
}

TEST_F(DumpTest, RecordsTheKitCannotUseAreReportedAsThePortError) {
  // Zeros everywhere but in the name leave the record without a usable resolution or page size.
  State().record.fill(0);
  std::copy_n("Epson FX-85", 11, State().record.begin());  // a name and nothing else
  Capture capture;
  EXPECT_EQ(Ithaca_Dump(0), 0);
  EXPECT_EQ(State().no_port, 1);
  // The record is refused before a single byte goes out.
  EXPECT_TRUE(capture.bytes().empty());
}

TEST_F(DumpTest, OtherPortIndexesPrintToTheFile) {
  testsupport::TempDir dir;
  const auto old = std::filesystem::current_path();
  // The file name has no directory, so the output lands in the current one; it is moved to a
  // temporary folder for the dump and put back afterwards.
  std::filesystem::current_path(dir.path());
  // The profile lists six ports, 0 to 5, so 6 is the first index past them.
  EXPECT_EQ(Ithaca_Dump(6), 1);
  EXPECT_EQ(Decode(DeviceOf(State().record), testsupport::ReadText("TESTPRN.PRN")).error, "");
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace printtest
