// The headless backend: when scripted input arrives, the virtual clock,
// snapshots, and what happens when the script is used up.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/pc/keycodes.h"
#include "platform/pc/snapshot.h"
#include "tests/support/pc_fixture.h"
#include "tests/platform/bgi/golden.h"

namespace platform_test {

using testsupport::ScopedMachine;

namespace {

using dospc::PC;

// A directory of its own for a test's snapshots, removed afterwards.
class SnapshotDir {
 public:
  explicit SnapshotDir(const std::string& name)
      : path_(std::filesystem::path(::testing::TempDir()) / ("headless-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~SnapshotDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Headless, KeysArriveOnePerAsk) {
  ScopedMachine m("ab{Enter}");
  PC& pc = m.pc();
  EXPECT_TRUE(pc.KeyWaiting());
  EXPECT_TRUE(pc.KeyWaiting());  // still 'a': nothing more is typed while a key waits
  EXPECT_EQ(pc.ReadKey(), 0x1E61);
  EXPECT_EQ(pc.ReadKey(), 0x3062);  // a read that has to wait types the next key
  pc.FlushKeys();
  EXPECT_EQ(pc.ReadKey(), dospc::kKeyEnter);
}

TEST(Headless, GlancesGetKeysOnlyThroughAfter) {
  ScopedMachine m("x{after:3}{Esc}q");
  PC& pc = m.pc();
  EXPECT_FALSE(pc.BusyKeyWaiting());  // a drawing loop's glance does not take 'x'
  EXPECT_EQ(pc.ReadKey(), 0x2D78);
  EXPECT_FALSE(pc.BusyKeyWaiting());  // glance 1 of 3
  EXPECT_FALSE(pc.KeyWaiting());      // asks count too: 2 of 3
  EXPECT_TRUE(pc.BusyKeyWaiting());   // 3: Escape arrives in the middle of the drawing
  EXPECT_EQ(pc.ReadKey(), dospc::kKeyEsc);
  EXPECT_FALSE(pc.BusyKeyWaiting());
  EXPECT_TRUE(pc.KeyWaiting());
  EXPECT_EQ(pc.ReadKey(), 0x1071);
}

TEST(Headless, ABlockingReadDoesNotWaitForAfter) {
  ScopedMachine m("{after:1000}z");
  EXPECT_EQ(m.pc().ReadKey(), 0x2C7A);
}

TEST(Headless, WaitsCostNoRealTime) {
  ScopedMachine m("{wait:5}k");
  PC& pc = m.pc();
  const auto start = std::chrono::steady_clock::now();
  const uint32_t t0 = pc.Ticks();
  pc.DelayMs(10000);
  const uint32_t t1 = pc.Ticks();
  EXPECT_GE(t1 - t0, 182u);  // 10 s at 18.2 ticks a second
  EXPECT_LE(t1 - t0, 183u);
  // {wait:5}: the ask that reaches it sees the time pass and no key yet.
  EXPECT_FALSE(pc.KeyWaiting());
  EXPECT_GE(pc.Ticks() - t1, 91u);
  EXPECT_TRUE(pc.KeyWaiting());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(Headless, SnapshotShowsTheScreenWhenTheKeyIsAskedFor) {
  const SnapshotDir snaps("text");
  const std::filesystem::path& dir = snaps.path();
  ScopedMachine m("{snap:before}y{snap:after}", dir);
  PC& pc = m.pc();
  pc.SetCell(0, 0, {'A', 0x1F});
  pc.SetCell(24, 79, {0x01, 0x70});
  pc.SetCell(12, 40, {0xC4, 0x07});
  EXPECT_TRUE(pc.KeyWaiting());  // the snapshot is taken here
  pc.SetCell(0, 0, {'B', 0x1F});
  EXPECT_EQ(pc.ReadKey(), 0x1579);
  const std::string text = ReadFile(dir / "before.txt");
  const std::string attr = ReadFile(dir / "before.attr");
  ASSERT_EQ(text.size(), 25 * 80 + 25 + 2 + 2);  // two 3-byte UTF-8 characters
  EXPECT_EQ(text.substr(0, 2), "A ");
  EXPECT_NE(text.find("\xE2\x94\x80"), std::string::npos);  // ─
  EXPECT_EQ(text.substr(text.size() - 4), "\xE2\x98\xBA\n");  // ☺ in the last cell
  ASSERT_EQ(attr.size(), 25 * 161u);
  EXPECT_EQ(attr.substr(0, 4), "1F07");
  EXPECT_EQ(attr.substr(attr.size() - 3), "70\n");
  // The script ends with the second snapshot: the next ask takes it.
  EXPECT_TRUE(pc.KeyWaiting());
  EXPECT_EQ(ReadFile(dir / "after.txt").substr(0, 1), "B");
}

TEST(Headless, GraphicsSnapshotIsAnIndexedPng) {
  const SnapshotDir snaps("graphics");
  const std::filesystem::path& dir = snaps.path();
  ScopedMachine m("{snap:screen}", dir);
  PC& pc = m.pc();
  pc.EnterGraphics(dospc::GraphicsMode{});
  pc.Framebuffer()[0] = 14;
  pc.KeyWaiting();
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(dir / "screen.png", w, h, pixels, error)) << error;
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(pixels[0], 14);
  EXPECT_EQ(pixels[1], 0);
}

TEST(Headless, UsedUpScriptActsAsCtrlBreak) {
  ScopedMachine m("a");
  PC& pc = m.pc();
  int breaks = 0;
  pc.SetBreakHandler([&] { ++breaks; });
  EXPECT_EQ(pc.ReadKey(), 0x1E61);
  EXPECT_FALSE(pc.BusyKeyWaiting());  // a drawing under way is not cut short
  EXPECT_TRUE(pc.KeyWaiting());  // so that a polling loop goes on to read
  EXPECT_EQ(breaks, 0);
  EXPECT_EQ(pc.ReadKey(), dospc::kKeyEsc);  // the handler returned
  EXPECT_EQ(breaks, 1);
  // A loop that only asks the mouse is stopped too.
  for (int i = 0; i < 1000; ++i) pc.MouseReleases(0);
  EXPECT_EQ(breaks, 2);
}

TEST(Headless, BreakItemRunsTheHandler) {
  ScopedMachine m("{Break}n");
  PC& pc = m.pc();
  int breaks = 0;
  pc.SetBreakHandler([&] { ++breaks; });
  EXPECT_FALSE(pc.KeyWaiting());
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(pc.ReadKey(), 0x316E);
}

TEST(HeadlessDeathTest, EndsRunsThatCannotEnd) {
  // Without a handler Ctrl-Break ends the program, as DOS does.
  EXPECT_EXIT(
      {
        ScopedMachine m("");
        m.pc().SetBreakHandler(nullptr);  // the fixture's throws
        m.pc().ReadKey();
      },
      ::testing::ExitedWithCode(1), "");
  // A program that ignores the Escape every read returns is stopped.
  EXPECT_EXIT(
      {
        ScopedMachine m("");
        m.pc().SetBreakHandler([] {});
        for (;;) m.pc().ReadKey();
      },
      ::testing::ExitedWithCode(125), "key script is used up");
}

TEST(Headless, MouseItemsMoveAndClickInScreenUnits) {
  ScopedMachine m("{mouse:10,5}{lclick}{mouse:100,50}{rclick}");
  PC& pc = m.pc();
  std::vector<uint16_t> events;
  auto record = [&](const dospc::MouseEvent& e) { events.push_back(e.condition); };
  ASSERT_TRUE(pc.MouseReset());
  pc.SetMouseHandler(0x7F, record);
  EXPECT_FALSE(pc.KeyWaiting());  // text mode: cells, 8 driver units each
  EXPECT_EQ(pc.MouseX(), 80);
  EXPECT_EQ(pc.MouseY(), 40);
  const dospc::ButtonInfo r = pc.MouseReleases(0);  // this ask delivers the click
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.x, 80);
  EXPECT_EQ(r.y, 40);
  EXPECT_EQ(pc.MouseStatus().buttons, 0);  // pressed and released again
  // Graphics mode: pixels; 320 wide, where the driver counts 640 across.
  pc.EnterGraphics(dospc::GraphicsMode{320, 200, 4, 4, 2, true});
  pc.MouseReset();
  pc.SetMouseHandler(0x7F, record);
  EXPECT_FALSE(pc.KeyWaiting());
  EXPECT_EQ(pc.MouseX(), 200);
  EXPECT_EQ(pc.MouseY(), 50);
  EXPECT_EQ(pc.MouseReleases(1).x, 200);
  EXPECT_EQ((std::vector<uint16_t>{dospc::kMouseMoved, dospc::kMouseLeftPressed, dospc::kMouseLeftReleased,
                                   dospc::kMouseMoved, dospc::kMouseRightPressed, dospc::kMouseRightReleased}),
            events);
}

TEST(Headless, ScriptErrorsAreReported) {
  dospc::HeadlessOptions options;
  options.script = "ok{Nope}";
  std::string error;
  EXPECT_EQ(dospc::MakeHeadlessBackend(options, error), nullptr);
  EXPECT_EQ(error, "offset 2: unknown key name {Nope}");
}

}  // namespace
}  // namespace platform_test
