#include <gtest/gtest.h>

#include "slide/showsld.h"

using slide::ApplyZoomCode;
using slide::MapColour;
using slide::MapToScreen;

namespace {

struct ZoomCase {
  const char* code;
  double mult;
  int xoff;
  int yoff;
};

TEST(Zoom, CodesSetMagnificationAndOffsets) {
  // 640 x 480: W = 640, H = 480.
  const ZoomCase cases[] = {
      {"", 1, 0, 0},        {"-", 1, 0, 0},          {"1", 0.5, 0, 0},        {"2", 0.5, -320, 0},
      {"3", 0.5, 0, -240},  {"4", 0.5, -320, -240},  {"A", 2, 0, 0},          {"B", 2, 640, 0},
      {"C", 2, 320, 240},   {"D", 2, 0, 480},        {"E", 2, 640, 480},      {"F", 4, 0, 0},
      {"G", 4, 640, 0},     {"K", 4, 1280, 0},       {"L", 4, 1920, 0},       {"I", 4, 0, 480},
      {"O", 4, 1920, 480},  {"Q", 4, 0, 960},        {"W", 4, 1920, 960},     {"T", 4, 0, 1440},
      {"Z", 4, 1920, 1440}, {"H", 4, 320, 240},      {"M", 4, 1600, 240},     {"P", 4, 960, 720},
      {"S", 4, 320, 1200},  {"X", 4, 1600, 1200},    {"ABC", 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    slide::Zoom_mult = 9;
    ASSERT_TRUE(ApplyZoomCode(c.code, 639, 479));
    EXPECT_EQ(slide::Zoom_mult, c.mult);
    EXPECT_EQ(slide::Zoom_xoff, c.xoff);
    EXPECT_EQ(slide::Zoom_yoff, c.yoff);
  }
  // "5" and no code keep the current view.
  ApplyZoomCode("P", 639, 479);
  EXPECT_TRUE(ApplyZoomCode("5", 639, 479));
  EXPECT_TRUE(ApplyZoomCode(nullptr, 639, 479));
  EXPECT_EQ(slide::Zoom_mult, 4);
  EXPECT_EQ(slide::Zoom_xoff, 960);
  for (const char* bad : {"6", "0", "a", "?", " "}) EXPECT_FALSE(ApplyZoomCode(bad, 639, 479)) << bad;
}

TEST(Zoom, QuartersAndCentreLandWhereTheyShould) {
  slide::High_x_dot = 1000;
  slide::High_y_dot = 800;
  struct {
    const char* code;
    int x, y;  // the slide's centre (500, 400) on a 640 x 480 screen
  } cases[] = {
      {"-", 319, 239}, {"1", 159, 119}, {"2", 479, 119}, {"3", 159, 359}, {"4", 479, 359}, {"P", 318, 238},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ApplyZoomCode(c.code, 639, 479);
    auto p = MapToScreen(500, 400, 639, 479);
    EXPECT_NEAR(p.x, c.x, 1);
    EXPECT_NEAR(p.y, c.y, 1);
  }
  // Corners: origin lower-left, y upwards.
  ApplyZoomCode("-", 639, 479);
  EXPECT_EQ(MapToScreen(0, 0, 639, 479).y, 479);
  EXPECT_EQ(MapToScreen(1000, 800, 639, 479).x, 639);
  EXPECT_EQ(MapToScreen(1000, 800, 639, 479).y, 0);
  // Degenerate extents stay defined.
  slide::High_x_dot = 0;
  slide::High_y_dot = -5;
  auto p = MapToScreen(32767, 32767, 639, 479);
  EXPECT_GT(p.x, 639);
  EXPECT_LT(p.y, 0);
}

TEST(Zoom, ColourMapping) {
  // 16 colours: AutoCAD colours to their nearest PC colours; above 15 → 7.
  const int pc[16] = {0, 12, 14, 10, 11, 9, 13, 15, 8, 4, 6, 2, 3, 1, 5, 7};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(MapColour(c, 15), pc[c]) << c;
  EXPECT_EQ(MapColour(20, 15), 7);
  EXPECT_EQ(MapColour(255, 15), 7);
  // Two colours: every record selects colour 6's entry.
  for (int c : {0, 1, 7, 200}) EXPECT_EQ(MapColour(c, 1), 13);
  // 256 colours: the colour itself.
  for (int c : {0, 1, 17, 255}) EXPECT_EQ(MapColour(c, 255), c);
}

}  // namespace
