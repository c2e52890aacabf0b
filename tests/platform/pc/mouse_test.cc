// The mouse driver's services (interrupt 0x33) on the PC.
#include "tests/support/pc_fixture.h"

namespace platform_test {

using testsupport::ScopedMachine;

namespace {

using dospc::MouseRegs;

MouseRegs Int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegs r{ax, bx, cx, dx};
  dospc::Machine().MouseInt(r);
  return r;
}

TEST(MouseDriver, ResetShowHideAndPosition) {
  ScopedMachine m;
  const MouseRegs reset = Int33(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_EQ(m.pc().MouseShowCount(), -1);  // hidden after a reset
  Int33(1);
  Int33(1);  // showing never goes above 0
  EXPECT_EQ(m.pc().MouseShowCount(), 0);
  Int33(2);
  Int33(2);
  Int33(1);
  EXPECT_EQ(m.pc().MouseShowCount(), -1);  // hides count: two hides need two shows
  const MouseRegs status = Int33(3);
  EXPECT_EQ(status.cx, 320);  // the middle of the 640 x 200 text-mode space
  EXPECT_EQ(status.dx, 100);
  Int33(4, 0, 1000, static_cast<uint16_t>(-5));  // clamped to the range
  EXPECT_EQ(Int33(3).cx, 639);
  EXPECT_EQ(Int33(3).dx, 0);
}

TEST(MouseDriver, RangesClampAndSwap) {
  ScopedMachine m;
  Int33(0);
  Int33(7, 0, 300, 100);  // given the wrong way round
  Int33(8, 0, 20, 50);
  m.pc().MouseMoveTo(0, 0);
  EXPECT_EQ(Int33(3).cx, 100);
  EXPECT_EQ(Int33(3).dx, 20);
  m.pc().MouseMoveTo(1000, 1000);
  EXPECT_EQ(Int33(3).cx, 300);
  EXPECT_EQ(Int33(3).dx, 50);
}

TEST(MouseDriver, PressReleaseCountsAndMotion) {
  ScopedMachine m;
  dospc::PC& pc = m.pc();
  Int33(0);
  pc.MouseMoveTo(100, 60);
  pc.MouseButton(1, true);
  EXPECT_EQ(Int33(3).bx, 2);  // right button down
  pc.MouseMoveTo(110, 70);
  pc.MouseButton(1, false);
  pc.MouseButton(1, true);
  pc.MouseButton(1, false);
  MouseRegs press = Int33(5, 1);
  EXPECT_EQ(press.bx, 2);
  EXPECT_EQ(press.cx, 110);  // where the last press was
  EXPECT_EQ(Int33(5, 1).bx, 0);  // the count starts again after each query
  MouseRegs release = Int33(6, 1);
  EXPECT_EQ(release.bx, 2);
  EXPECT_EQ(release.dx, 70);
  EXPECT_EQ(Int33(6, 0).bx, 0);
  // Motion since the reset: 8 mickeys per 8 pixels across, 16 down.
  const MouseRegs motion = Int33(11);
  EXPECT_EQ(static_cast<int16_t>(motion.cx), 110 - 320);
  EXPECT_EQ(static_cast<int16_t>(motion.dx), 2 * (70 - 100));
  EXPECT_EQ(Int33(11).cx, 0);
}

TEST(MouseDriver, EventHandlerSeesTheEventsOfItsMask) {
  ScopedMachine m;
  dospc::PC& pc = m.pc();
  Int33(0);
  std::vector<dospc::MouseEvent> seen;
  pc.SetMouseHandler(dospc::kMouseMoved | dospc::kMouseLeftReleased,
                     [&](const dospc::MouseEvent& e) { seen.push_back(e); });
  pc.MouseMoveTo(10, 20);
  pc.MouseButton(0, true);  // not in the mask
  pc.MouseButton(0, false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].condition, dospc::kMouseMoved);
  EXPECT_EQ(seen[0].x, 10);
  EXPECT_EQ(seen[1].condition, dospc::kMouseLeftReleased);
  EXPECT_EQ(seen[1].buttons, 0);
  Int33(12, 0, 0);  // function 12 with mask 0 turns it off
  pc.MouseMoveTo(11, 20);
  EXPECT_EQ(seen.size(), 2u);
  Int33(0);  // a reset removes the handler
  pc.MouseMoveTo(12, 20);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(MouseDriver, GraphicsModesSetTheCoordinateSpace) {
  ScopedMachine m;
  dospc::PC& pc = m.pc();
  pc.EnterGraphics(dospc::GraphicsMode{1024, 768, 256, 3, 1, true});
  Int33(0);
  EXPECT_EQ(Int33(3).cx, 512);
  pc.MouseMoveTo(5000, 5000);
  EXPECT_EQ(Int33(3).cx, 1023);
  EXPECT_EQ(Int33(3).dx, 767);
}

TEST(MouseDriver, AbsentMouse) {
  ScopedMachine m;
  m.pc().SetMouseInstalled(false);
  EXPECT_EQ(Int33(0).ax, 0);
  EXPECT_EQ(Int33(0).bx, 0);
  m.pc().MouseMoveTo(10, 10);
  EXPECT_EQ(Int33(5, 0).bx, 0);
}

}  // namespace
}  // namespace platform_test
