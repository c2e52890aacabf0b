// GMOUSE: graphics coordinates, the Super VGA software pointer and the
// rubber bands.
#include "common/screen/gmouse.h"

#include <random>

#include "platform/bgi/svga256.h"
#include "tests/support/pc_fixture.h"

using namespace bgi;

namespace platform_test {

using testsupport::GraphicsTest;
using testsupport::ScopedMachine;

namespace {

class GMouse : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphDriver = VGA;
    SetGMouseProfile(GMouseProfile::kSlide);
    GraphicsTest::SetUp();
  }
  void TearDown() override {
    SetGMouseProfile(GMouseProfile::kSlide);
    GraphDriver = 0;
  }
  void Scribble() {
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
      setcolor(static_cast<int>(rng() % 16));
      line(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480), static_cast<int>(rng() % 640),
           static_cast<int>(rng() % 480));
    }
  }
};

TEST_F(GMouse, InitShowsThePointerOverTheWholeScreen) {
  ASSERT_EQ(initgmouse(), 1);
  dospc::PC& pc = dospc::Machine();
  EXPECT_EQ(pc.MouseShowCount(), 0);
  pc.MouseMoveTo(5000, 5000);
  int x = 0, y = 0;
  getgmousecoords(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  hidegmouse();
  EXPECT_FALSE(pc.MousePointerVisible());
}

TEST_F(GMouse, NoMouse) {
  dospc::Machine().SetMouseInstalled(false);
  EXPECT_EQ(resetgmouse(), 0);
  EXPECT_EQ(initgmouse(), 0);
}

class GMouse320 : public GMouse {
 protected:
  void SetUp() override {
    SetGMouseProfile(GMouseProfile::kSlide);
    Start(CGA, CGAC0);
  }
};

TEST_F(GMouse320, XIsDoubledForTheDriverAndHalvedBack) {
  ASSERT_EQ(initgmouse(), 1);
  const dospc::PC& pc = dospc::Machine();
  movegmouse(100, 50);
  EXPECT_EQ(pc.MouseX(), 200);
  EXPECT_EQ(pc.MouseY(), 50);
  int x = 0, y = 0;
  getgmousecoords(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  movegmouse(319, 199);  // the range reaches the right edge, doubled
  EXPECT_EQ(pc.MouseX(), 638);
  int dx = 0, dy = 0;
  getgmousemovement(&dx, &dy);
  EXPECT_EQ(dx, 0);  // putting the pointer somewhere is no motion
  dospc::Machine().MouseMoveTo(600, 150);  // the user moves it 38 driver units left, 49 up
  getgmousemovement(&dx, &dy);
  EXPECT_EQ(dx, -19);
  EXPECT_EQ(dy, -98);  // two mickeys a pixel down the screen
}

TEST_F(GMouse320, PlotProgramCopyAsksGetmaxxEachTime) {
  SetGMouseProfile(GMouseProfile::kPlot);
  ASSERT_EQ(initgmouse(), 1);
  movegmouse(100, 50);
  EXPECT_EQ(dospc::Machine().MouseX(), 200);
  // Its initgmouse leaves the driver's range as the reset set it.
  dospc::Machine().MouseMoveTo(639, 199);
  int x = 0, y = 0;
  getgmousecoords(&x, &y);
  EXPECT_EQ(x, 319);
}

TEST_F(GMouse, UpdatingToTheSamePointDrawsNothing) {
  Scribble();
  ASSERT_EQ(initgmouse(), 1);
  InitPickWindow(100, 100);
  UpdatePickWindow(200, 150);
  const auto drawn = Screen();
  const int shows = dospc::Machine().MouseShowCount();
  UpdatePickWindow(200, 150);
  EXPECT_EQ(Screen(), drawn);
  EXPECT_EQ(dospc::Machine().MouseShowCount(), shows);
}

TEST_F(GMouse, RubberBandsLeaveTheScreenAsItWas) {
  Scribble();
  setcolor(LIGHTGREEN);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);  // the bands draw solid and thin whatever is set
  ASSERT_EQ(initgmouse(), 1);
  const auto before = Screen();

  InitPickWindow(300, 200);
  EXPECT_EQ(Screen(), before);  // nothing is drawn yet
  UpdatePickWindow(350, 260);
  EXPECT_NE(Screen(), before);
  EXPECT_EQ(Pixel(325, 200), before[200 * 640 + 325] ^ 15);  // the top side, XOR in colour 15
  UpdatePickWindow(250, 150);  // dragged back over the anchor
  UpdatePickWindow(300, 150);  // zero width
  CancelPickWindow();
  EXPECT_EQ(Screen(), before);
  EXPECT_LT(dospc::Machine().MouseShowCount(), 0);  // left hidden

  showgmouse();
  InitPanLine(100, 100);
  EXPECT_EQ(Pixel(105, 100), before[100 * 640 + 105] ^ 15);  // the anchor's cross
  UpdatePanLine(150, 80);
  UpdatePanLine(100, 100);  // onto the anchor itself
  UpdatePanLine(-20, 470);
  CancelPanLine();
  EXPECT_EQ(Screen(), before);
  // Back to normal drawing.
  setcolor(WHITE);
  line(0, 0, 0, 0);
  EXPECT_EQ(Pixel(0, 0), WHITE);
}

TEST_F(GMouse, ScriptedClicksAnswerTheButtonQueries) {
  // Fresh machine with a script: two clicks and a move.
  ScopedMachine scripted("{lclick}{mouse:40,30}{rclick}");
  Start(VGA, VGAHI);
  ASSERT_EQ(initgmouse(), 1);
  EXPECT_EQ(getgmouseinput(0), 1);  // pressed, then released; the release ask brings the move
  EXPECT_EQ(gmousebuttonpressed(0), 0);
  waitforgmouseinput(2);  // either button: the right click
  int x = 0, y = 0;
  getgmousecoords(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
}

class GMouseSvga : public GMouse {
 protected:
  void SetUp() override {
    SetGMouseProfile(GMouseProfile::kSlide);
    installuserdriver("ISVGA256", DetectISVGA256);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
    ASSERT_EQ(gd, 134);
    GraphDriver = gd;
    dacpalette(acad_rgb);
  }
  // The 9 x 9 pointer image as it stands at (x, y), XORed onto `background`.
  std::vector<uint8_t> CellAt(int x, int y) const {
    std::vector<uint8_t> out;
    const dospc::PC& pc = dospc::Machine();
    for (int j = 0; j < 9; ++j) {
      for (int i = 0; i < 9; ++i) out.push_back(pc.Framebuffer()[(y + j) * pc.Width() + x + i]);
    }
    return out;
  }
};

TEST_F(GMouseSvga, SoftwarePointerFollowsTheMouse) {
  setfillstyle(SOLID_FILL, 42);
  bar(0, 0, 799, 599);
  const auto before = Screen();
  ASSERT_EQ(initgmouse(), 1);  // builds the pointer, shows it at the reset position
  dospc::PC& pc = dospc::Machine();
  EXPECT_EQ(pc.MouseShowCount(), 0);
  EXPECT_EQ(Pixel(0, 0), 42);  // the corner it was drawn in was put back
  movegmouse(100, 100);        // the driver's own move does not call the handler
  pc.MouseMoveTo(200, 120);    // the user's does
  const auto cell = CellAt(200, 120);
  // The arrow: colour 7 lines on colour 0, XORed onto the background 42.
  EXPECT_EQ(cell[0], 42);               // (0,0) is the black frame: 42 ^ 0
  EXPECT_EQ(cell[1 * 9 + 1], 42 ^ 7);   // the arrow's tip
  EXPECT_EQ(cell[7 * 9 + 7], 42 ^ 7);   // the end of the shaft
  EXPECT_EQ(cell[4 * 9 + 7], 42);       // off the arrow
  hidegmouse();                         // removes it
  EXPECT_EQ(Screen(), before);
  pc.MouseMoveTo(300, 300);             // hidden: the handler draws nothing
  EXPECT_EQ(Screen(), before);
  showgmouse();
  EXPECT_EQ(CellAt(300, 300), cell);
  hidegmouse();
  stopgmouse();  // resets the driver, which drops the handler
  showgmouse();
  hidegmouse();
  pc.MouseShow();
  pc.MouseMoveTo(400, 400);
  EXPECT_EQ(Screen(), before);
}

}  // namespace
}  // namespace platform_test
