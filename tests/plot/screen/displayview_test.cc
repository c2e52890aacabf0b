// The display's view: every key of the view, the previous view field by
// field, the zoom window and the pan line, and offsets that stay within 32
// bits however far the view is zoomed.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "plot/screen/displayview.h"

namespace {

using plot::DisplayView;
using plot::SavedView;
using plot::ViewAction;

constexpr int kUp = -0x48, kDown = -0x50, kLeft = -0x4B, kRight = -0x4D, kHome = -0x47, kEnd = -0x4F,
              kPgUp = -0x49, kPgDn = -0x51, kIns = -0x52, kDel = -0x53, kF1 = -0x3B;

DisplayView View(double zoom, std::int32_t px, std::int32_t py) {
  DisplayView v;
  v.zoom = zoom;
  v.panX = px;
  v.panY = py;
  v.maxx = 639;
  v.maxy = 479;
  return v;
}

struct KeyCase {
  const char* name;
  int key;
  DisplayView before;
  SavedView previous_before;
  double zoom;
  std::int32_t panX, panY;
  SavedView previous;  // what the key leaves as the previous view
  ViewAction action;
};

TEST(DisplayView, EveryKeyOfTheView) {
  const SavedView p0{7.0, 11, 13};  // an older previous view: the fields a key does not save stay
  const KeyCase cases[] = {
      {"Up", kUp, View(2, 100, 50), p0, 2, 100, 290, {7.0, 11, 50}, ViewAction::kRedraw},
      {"Down", kDown, View(2, 100, 50), p0, 2, 100, -190, {7.0, 11, 50}, ViewAction::kRedraw},
      {"Left", kLeft, View(2, 100, 50), p0, 2, 420, 50, {7.0, 100, 13}, ViewAction::kRedraw},
      {"Right", kRight, View(2, 100, 50), p0, 2, -220, 50, {7.0, 100, 13}, ViewAction::kRedraw},
      // (640 x 0.5 x 2 + 100, 480 x 0.5 x 2 + 50), then the zoom doubles.
      {"Keypad +", '+', View(2, 100, 50), p0, 4, 740, 530, {2, 100, 50}, ViewAction::kRedraw},
      {"Keypad -", '-', View(2, 100, 50), p0, 1, -220, -190, {2, 100, 50}, ViewAction::kRedraw},
      {"Home", kHome, View(2, 100, 50), p0, 2, 0, 0, {7.0, 100, 50}, ViewAction::kRedraw},
      {"End", kEnd, View(2, 100, 50), p0, 2, 0, 480, {7.0, 100, 50}, ViewAction::kRedraw},
      {"PgUp", kPgUp, View(2, 100, 50), p0, 2, 640, 0, {7.0, 100, 50}, ViewAction::kRedraw},
      {"PgDn", kPgDn, View(2, 100, 50), p0, 2, 640, 480, {7.0, 100, 50}, ViewAction::kRedraw},
      {"Ins", kIns, View(2, 100, 50), p0, 2, 320, 240, {7.0, 100, 50}, ViewAction::kRedraw},
      {"Ins at 3", kIns, View(3, 0, 0), p0, 3, 640, 480, {7.0, 0, 0}, ViewAction::kRedraw},
      {"Del", kDel, View(2, 100, 50), p0, 1, 0, 0, {2, 100, 50}, ViewAction::kRedraw},
      {"Backspace", 8, View(2, 100, 50), p0, 7.0, 11, 13, p0, ViewAction::kRedraw},
      // 640 x 0.25 x 0.3 = 48 and 480 x 0.25 x 0.3 = 36 from the offsets.
      {"Keypad - at 0.3", '-', View(0.3, 5, -5), p0, 0.15, -43, -41, {0.3, 5, -5}, ViewAction::kRedraw},
      {"Esc", 27, View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kNothing},
      {"F1", kF1, View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kHelp},
      {"*", '*', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kDump},
      {"P", 'P', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kZoomedPlot},
      {"p", 'p', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kZoomedPlot},
      {"D", 'D', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kZoomedDxf},
      {"d", 'd', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kZoomedDxf},
      {"Return", 13, View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kLeave},
      {"x", 'x', View(2, 100, 50), p0, 2, 100, 50, p0, ViewAction::kLeave},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayView v = c.before;
    SavedView prev = c.previous_before;
    EXPECT_EQ(plot::View_key(c.key, v, prev), c.action);
    EXPECT_EQ(v.zoom, c.zoom);
    EXPECT_EQ(v.panX, c.panX);
    EXPECT_EQ(v.panY, c.panY);
    EXPECT_EQ(prev, c.previous);
    EXPECT_EQ(v.maxx, 639);
    EXPECT_EQ(v.maxy, 479);
  }
}

TEST(DisplayView, CornersAtZoomOneAreTheInitialView) {
  for (int key : {kEnd, kPgUp, kPgDn, kIns}) {
    DisplayView v = View(1, 77, 88);
    SavedView prev;
    plot::View_key(key, v, prev);
    EXPECT_EQ(v.panX, 0);
    EXPECT_EQ(v.panY, 0);
  }
}

// One previous view: twice + and Backspace come back to zoom 2, not 1; Up
// and Backspace bring back panY only.
TEST(DisplayView, OnePreviousViewFieldByField) {
  DisplayView v = View(1, 0, 0);
  SavedView prev;
  plot::View_key('+', v, prev);
  plot::View_key('+', v, prev);
  EXPECT_EQ(v.zoom, 4);
  plot::View_key(8, v, prev);
  EXPECT_EQ(v.zoom, 2);
  EXPECT_EQ(v.panX, 320);
  EXPECT_EQ(v.panY, 240);
  plot::View_key(8, v, prev);  // nothing saved by Backspace: the same view again
  EXPECT_EQ(v.zoom, 2);

  v = View(2, 100, 50);
  prev = SavedView{3, 30, 40};
  plot::View_key(kUp, v, prev);
  plot::View_key(kLeft, v, prev);
  plot::View_key(8, v, prev);
  EXPECT_EQ(v.zoom, 3);  // as the last action that saved the zoom left it
  EXPECT_EQ(v.panX, 100);
  EXPECT_EQ(v.panY, 50);
}

TEST(DisplayView, ZoomWindowAndPanLine) {
  // 160 x 120 of 640 x 480: s = min(479 / 120, 639 / 160) = 3.9916..,
  // corner (100, 80) + pan, scaled by the new zoom over the old.
  DisplayView v = View(2, 10, 20);
  SavedView prev;
  plot::Zoom_window(v, prev, 260, 80, 100, 200);
  const double s = 479.0 / 120;
  EXPECT_DOUBLE_EQ(v.zoom, 2 * s);
  EXPECT_EQ(v.panX, static_cast<std::int32_t>(110 * (2 * s) / 2));
  EXPECT_EQ(v.panY, static_cast<std::int32_t>(100 * (2 * s) / 2));
  EXPECT_EQ(prev, (SavedView{2, 10, 20}));

  // A wide window: the x ratio is the smaller.
  v = View(1, 0, 0);
  plot::Zoom_window(v, prev, 0, 0, 320, 100);
  EXPECT_DOUBLE_EQ(v.zoom, 639.0 / 320);
  EXPECT_EQ(v.panX, 0);

  // The picture moves with the line, from its start to its end.
  v = View(2, 100, 50);
  plot::Pan_line(v, prev, 300, 200, 250, 260);
  EXPECT_EQ(v.panX, 150);
  EXPECT_EQ(v.panY, -10);
  EXPECT_EQ(v.zoom, 2);
  EXPECT_EQ(prev, (SavedView{2, 100, 50}));
}

// Offsets far beyond 32 bits stop at the edge; a zoom that ran to infinity
// (an empty plot never reports Maximum Zoom Exceeded) or to zero keeps
// every offset defined.
TEST(DisplayView, OffsetsStayWithin32Bits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  DisplayView v = View(1, 0, 0);
  SavedView prev;
  for (int i = 0; i < 1100; ++i) plot::View_key('+', v, prev);
  EXPECT_EQ(v.zoom, std::numeric_limits<double>::infinity());
  EXPECT_EQ(v.panX, kMax);
  EXPECT_EQ(v.panY, kMax);
  plot::View_key(kPgDn, v, prev);
  EXPECT_EQ(v.panX, kMax);
  plot::View_key(kUp, v, prev);
  EXPECT_EQ(v.panY, kMax);
  plot::Zoom_window(v, prev, 0, 0, 10, 10);  // inf / inf
  EXPECT_EQ(v.panX, 0);
  EXPECT_EQ(v.panY, 0);

  v = View(1, kMin + 10, 0);
  plot::View_key(kDown, v, prev);
  plot::View_key(kRight, v, prev);
  EXPECT_EQ(v.panX, kMin);
  EXPECT_EQ(v.panY, -240);
  plot::Pan_line(v, prev, 0, 0, 600, 0);
  EXPECT_EQ(v.panX, kMin);

  v = View(1, 0, 0);
  for (int i = 0; i < 1100; ++i) plot::View_key('-', v, prev);
  EXPECT_EQ(v.zoom, 0);
  plot::Zoom_window(v, prev, 0, 0, 10, 10);  // 0 / 0
  EXPECT_EQ(v.panX, 0);
  EXPECT_EQ(v.panY, 0);
}

}  // namespace
