// The pan and zoom viewer (g), the library browser (f), four slides at once
// (q) and slide shows (p), on the headless screen.
#include <gtest/gtest.h>

#include <fstream>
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
using slidegen::SlideBuilder;

namespace {

const std::string kDone = "\n\nLanternbox has completed.\n";

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three slides, each a block in another corner, and a drawing.
    const std::pair<int, int> corners[] = {{0, 0}, {320, 0}, {0, 240}};
    const char* names[] = {"A.SLD", "B.SLD", "C.SLD"};
    for (int i = 0; i < 3; ++i) {
      auto [x, y] = corners[i];
      SlideBuilder s;
      s.Colour(7).SolidFill({{x, y}, {x + 319, y}, {x + 319, y + 239}, {x, y + 239}}).End();
      slidegen::WriteFile((dir_ / names[i]).string(), s.bytes());
    }
    SlideBuilder d;
    d.Colour(1).Vector(0, 0, 639, 479).Colour(3).Vector(0, 479, 639, 0).Colour(5);
    d.SolidFill({{300, 200}, {340, 200}, {320, 260}}).Vector(100, 240, 540, 240).End();
    slidegen::WriteFile((dir_ / "PLAN.SLD").string(), d.bytes());
  }
  RunResult Lantbx(const std::vector<std::string>& args, const std::string& keys) {
    RunOptions o;
    o.cwd = dir_.path();
    o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", keys}, {"DOSPC_SNAP", dir_.path().string()}};
    return testsupport::Run(testsupport::LantbxPath(), args, o);
  }
  Image Png(const std::string& name) { return ReadPng(dir_ / (name + ".png")); }
  TempDir dir_;
};

TEST_F(ViewerTest, PanAndZoomKeysAndRubberBands) {
  RunResult r = Lantbx({"g", "plan"},
                       "{snap:whole}+{snap:in}-{snap:back}{Right}{snap:right}{Del}{snap:reset}"
                       // Escape changes nothing: it marks the end of each mouse action.
                       "{mouse:100,100}{lclick}{mouse:420,340}{lclick}{Esc}{snap:window}{Del}"
                       "{mouse:420,340}{lclick}{mouse:100,100}{lclick}{Esc}{snap:reversed}{Del}"
                       // The viewer asks for a key, the left and then the right button
                       // in turn: an empty wait answers the question after a right click.
                       "{mouse:100,100}{rclick}{wait:0}{mouse:150,80}{rclick}{wait:0}{snap:pan}{Enter}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.size() - kDone.size()), kDone);
  Image whole = Png("whole");
  ASSERT_EQ(whole.width, 640);
  EXPECT_NE(whole.rgb, Png("in").rgb);
  EXPECT_EQ(whole.rgb, Png("back").rgb);   // "+" then "-" restores the view
  EXPECT_NE(whole.rgb, Png("right").rgb);
  EXPECT_EQ(whole.rgb, Png("reset").rgb);  // Del: the initial view
  // A zoom window drawn the other way round gives the same view.
  EXPECT_NE(whole.rgb, Png("window").rgb);
  EXPECT_EQ(Png("window").rgb, Png("reversed").rgb);
  // A pan line from (100,100) to (150,80) moves the picture 50 right, 20 up
  // (up to a pixel where a line is clipped at another place).
  Image pan = Png("pan");
  int lit = 0, moved = 0, stayed = 0;
  for (int y = 40; y < 440; ++y)
    for (int x = 60; x < 580; ++x) {
      if (!whole.Lit(x, y)) continue;
      ++lit;
      moved += pan.Lit(x + 50, y - 20) ? 1 : 0;
      stayed += pan.Lit(x, y) ? 1 : 0;
    }
  ASSERT_GT(lit, 1000);
  EXPECT_GT(moved, lit * 97 / 100);
  EXPECT_LT(stayed, lit / 2);
}

TEST_F(ViewerTest, LibraryBrowserSteps) {
  ASSERT_EQ(Lantbx({"i", "lib", "a", "b", "c"}, "").status, 0);
  RunResult r = Lantbx({"f", "lib"}, "{snap:one}{PgUp}{snap:three}{Up}{snap:still3}{PgDn}{snap:back1}"
                                     "{Down}{snap:still1}{End}{snap:end}x{snap:next}{Enter}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nReading library catalog..."), std::string::npos);
  auto lit_at = [&](const std::string& shot, int x, int y) { return Png(shot).Lit(x, y); };
  // A fills the bottom-left quarter of the screen, B the bottom-right, C the top-left.
  EXPECT_TRUE(lit_at("one", 100, 400));
  EXPECT_TRUE(lit_at("three", 100, 100));
  EXPECT_TRUE(lit_at("still3", 100, 100));
  EXPECT_TRUE(lit_at("back1", 100, 400));
  EXPECT_TRUE(lit_at("still1", 100, 400));
  EXPECT_TRUE(lit_at("end", 100, 100));
  EXPECT_FALSE(lit_at("end", 100, 400));
  // With a delay every slide is shown once and the browser ends by itself.
  r = Lantbx({"f", "lib", "2"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - kDone.size()), kDone);
}

TEST_F(ViewerTest, QuadviewPutsEachSlideInItsQuarter) {
  RunResult r = Lantbx({"qN", "0", "plan", "plan"}, "{snap:quad}x");
  ASSERT_EQ(r.status, 0) << r.err;
  Image img = Png("quad");
  EXPECT_GT(img.LitIn(0, 0, 320, 240), 100);
  EXPECT_GT(img.LitIn(320, 0, 640, 240), 100);
  EXPECT_EQ(img.LitIn(0, 240, 640, 480), 0);
  // Each title in its own quarter.
  EXPECT_GT(img.LitIn(10, 2, 50, 10), 10);
  EXPECT_GT(img.LitIn(330, 2, 370, 10), 10);
  r = Lantbx({"q", "0", "plan", "missing"}, "x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError: Can't open slide file: MISSING.SLD.\n");
}

TEST_F(ViewerTest, SlideShowRepeatsItsLinesUntilBreakOrError) {
  ASSERT_EQ(Lantbx({"i", "lib", "b"}, "").status, 0);
  // Words after the sixth are not read.
  std::ofstream(dir_ / "SHOW.SHW") << "s a 0\nV LIB B 0 - x ignored words\n";
  RunResult r = Lantbx({"p", "show"}, "{snap:s1}x{snap:s2}x{snap:s3}x");
  EXPECT_EQ(r.status, 130);
  EXPECT_NE(r.out.find("Lanternbox terminated on keyboard interrupt."), std::string::npos);
  EXPECT_TRUE(Png("s1").Lit(100, 400));
  EXPECT_TRUE(Png("s2").Lit(500, 400));
  EXPECT_TRUE(Png("s3").Lit(100, 400));  // back to the first line
  std::ofstream(dir_ / "BAD.SHW") << "s a 0\ns nothing 0\n";
  r = Lantbx({"p", "bad"}, "x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError: Can't open slide file: NOTHING.SLD.\n");
  r = Lantbx({"p", "none"}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError: Can't open slideshow file: NONE.SHW.\n");
}

// A show of timed slides only waits on the clock: with the key script used
// up it ends by Ctrl-Break at the thousandth wait, and Escape between two
// slides ends it normally.
TEST_F(ViewerTest, TimedSlideShowEndsHeadless) {
  std::ofstream(dir_ / "TIMED.SHW") << "s a 1\ns b 2\n";
  struct Case {
    const char* keys;
    int status;
    bool completed;  // the completion line, not the break message
  } cases[] = {
      {"", 130, false},
      // Slide A takes three glances (colour, fill, end): the fourth is the
      // show's own, between the slides.
      {"{after:4}{Esc}", 0, true},
      {"{after:8}{Esc}", 0, true},  // after slide B
      {"{after:4}x{after:1}{Esc}", 0, true},  // other keys are dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RunOptions o;
    o.cwd = dir_.path();
    o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", c.keys}};
    o.timeout_s = 20;
    const RunResult r = testsupport::Run(testsupport::LantbxPath(), {"p", "timed"}, o);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.ends_with(kDone), c.completed) << r.out;
    EXPECT_EQ(r.out.find("terminated on keyboard interrupt") != std::string::npos, !c.completed);
  }
}

}  // namespace
