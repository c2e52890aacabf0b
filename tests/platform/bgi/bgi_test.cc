// The BGI stand-in: golden images of the primitives, and the properties
// the programs rely on (exclusive-or, images, clipping, modes, palettes).
#include <random>

#include "platform/bgi/graphics.h"
#include "platform/bgi/raster.h"
#include "platform/bgi/svga256.h"
#include "tests/support/pc_fixture.h"
#include "tests/platform/bgi/golden.h"

using namespace bgi;

namespace platform_test {

using testsupport::GraphicsTest;
using testsupport::ScopedMachine;

namespace {

class BgiGolden : public GraphicsTest {};

TEST_F(BgiGolden, LineStyles) {
  const int styles[] = {SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE};
  for (int i = 0; i < 4; ++i) {
    setcolor(15 - i);
    setlinestyle(styles[i], 0, NORM_WIDTH);
    line(20, 20 + 12 * i, 300, 20 + 12 * i);
    line(20 + 40 * i, 100, 60 + 40 * i, 300);  // steep: the pattern runs along y
    setlinestyle(styles[i], 0, THICK_WIDTH);
    line(340, 20 + 12 * i, 620, 60 + 12 * i);
  }
  setcolor(YELLOW);
  setlinestyle(USERBIT_LINE, 0xFF00, NORM_WIDTH);
  line(340, 120, 620, 120);
  setlinestyle(USERBIT_LINE, 0xFFB6, NORM_WIDTH);
  line(340, 130, 620, 130);
  setlinestyle(USERBIT_LINE, 0xFFB6, THICK_WIDTH);
  line(620, 150, 340, 230);  // right to left: the pattern starts at the right
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(LIGHTGREEN);
  moveto(340, 300);
  lineto(400, 260);
  linerel(60, 40);
  linerel(-120, 0);
  rectangle(500, 260, 620, 320);
  const int zigzag[] = {340, 400, 380, 340, 420, 400, 460, 340, 500, 400};
  drawpoly(5, zigzag);
  EXPECT_TRUE(MatchesGolden("line_styles"));
}

TEST_F(BgiGolden, FilledShapes) {
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, BLUE);
  const int triangle[] = {40, 200, 140, 20, 240, 200, 40, 200};  // closed by the caller, as slides do
  fillpoly(4, triangle);
  setfillstyle(HATCH_FILL, LIGHTRED);
  const int concave[] = {280, 20, 420, 20, 420, 200, 350, 90, 280, 200};
  fillpoly(5, concave);
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, GREEN);
  const int star[] = {540, 20, 580, 200, 460, 80, 620, 80, 500, 200};  // self-crossing: even-odd
  fillpoly(5, star);
  for (int p = EMPTY_FILL; p <= CLOSE_DOT_FILL; ++p) {
    setfillstyle(p, CYAN);
    bar(20 + 50 * p, 240, 60 + 50 * p, 300);
  }
  const char checker[8] = {'\xF0', '\xF0', '\xF0', '\xF0', '\x0F', '\x0F', '\x0F', '\x0F'};
  setfillpattern(checker, MAGENTA);
  bar(20, 320, 120, 380);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, BROWN);
  bar3d(160, 340, 260, 440, 15, 1);
  const int dot[] = {400, 400};
  fillpoly(1, dot);
  EXPECT_TRUE(MatchesGolden("filled_shapes"));
}

TEST_F(BgiGolden, CirclesAndArcs) {
  setcolor(WHITE);
  circle(100, 100, 80);
  circle(100, 100, 3);
  setcolor(LIGHTRED);
  arc(300, 100, 0, 90, 80);     // first quadrant
  setcolor(LIGHTGREEN);
  arc(300, 100, 180, 45, 60);   // end below start: on through 360 to 45
  setcolor(YELLOW);
  arc(500, 100, -90, 0, 80);    // a sweep of -90 from 0, exchanged: 270..360
  setcolor(LIGHTCYAN);
  arc(500, 100, 45, 45, 60);    // a single point
  setcolor(LIGHTMAGENTA);
  ellipse(120, 320, 0, 360, 100, 40);
  ellipse(120, 320, 90, 270, 30, 90);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(WHITE);
  circle(330, 320, 70);
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);  // line styles do not apply to circles
  setcolor(LIGHTBLUE);
  circle(330, 320, 50);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, RED);
  pieslice(520, 320, 30, 300, 70);
  setfillstyle(XHATCH_FILL, GREEN);
  fillellipse(520, 430, 80, 30);
  EXPECT_TRUE(MatchesGolden("circles_arcs"));
}

void Cross(int x, int y) {
  setcolor(LIGHTRED);
  line(x - 4, y, x + 4, y);
  line(x, y - 4, x, y + 4);
}

TEST_F(BgiGolden, Text) {
  setcolor(WHITE);
  for (int size = 1; size <= 4; ++size) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    outtextxy(10, 10 + 40 * (size - 1), "Size Ag");
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  // Each justification around the cross at its reference point.
  const int horiz[] = {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT};
  const int vert[] = {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT};
  for (int h = 0; h < 3; ++h) {
    for (int v = 0; v < 3; ++v) {
      const int x = 380 + 100 * h - 80;
      const int y = 40 + 50 * v;
      settextjustify(horiz[h], vert[v]);
      setcolor(WHITE);
      outtextxy(x, y, "Just");
      Cross(x, y);
    }
  }
  // Vertical text reads upwards; justification still refers to x and y.
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(YELLOW);
  settextstyle(DEFAULT_FONT, VERT_DIR, 2);
  outtextxy(40, 460, "Vertical");
  Cross(40, 460);
  settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  setcolor(LIGHTCYAN);
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  outtextxy(120, 460, "Centred bottom");
  Cross(120, 460);
  settextjustify(RIGHT_TEXT, TOP_TEXT);
  setcolor(LIGHTMAGENTA);
  outtextxy(160, 200, "Right top");
  Cross(160, 200);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(LIGHTGREEN);
  moveto(200, 300);
  outtext("outtext ");
  outtext("moves on");
  const char box[] = {'\xC9', '\xCD', '\xBB', ' ', '\x01', ' ', '\xB0', '\xB1', '\xB2', '\xDB', 0};
  outtextxy(200, 320, box);
  EXPECT_TRUE(MatchesGolden("text"));
}

TEST_F(BgiGolden, ViewportClipping) {
  setcolor(DARKGRAY);
  rectangle(99, 99, 301, 201);  // just outside the viewport
  setviewport(100, 100, 300, 200, 1);
  setcolor(LIGHTRED);
  const int poly[] = {-40, 20, 60, -30, 120, 130, -40, 20};
  setfillstyle(SOLID_FILL, RED);
  fillpoly(4, poly);
  setfillstyle(SOLID_FILL, BLUE);
  bar(150, 50, 400, 300);
  setcolor(WHITE);
  line(-50, -50, 250, 150);  // through both corners and beyond
  line(-1000000, 50, 1000000, 60);
  line(100, -2000000000, 120, 2000000000);
  setcolor(YELLOW);
  circle(0, 0, 60);
  circle(100, 2000080, 2000000);  // huge: only the visible rows are visited
  setcolor(LIGHTGREEN);
  outtextxy(150, 10, "clipped text");  // characters past the edge are left out
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  outtextxy(-10, 60, "AB");  // the A sticks out on the left
  putpixel(-1, 0, WHITE);
  putpixel(200, 100, WHITE);
  // Without clipping the same viewport draws onto the rest of the screen.
  setviewport(400, 100, 600, 200, 0);
  setcolor(LIGHTCYAN);
  line(-50, -50, 250, 150);
  circle(100, 50, 80);
  EXPECT_TRUE(MatchesGolden("viewport_clipping"));
}

// ---- Properties ----

class Bgi : public GraphicsTest {};

void Background() {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    setcolor(static_cast<int>(rng() % 16));
    line(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480), static_cast<int>(rng() % 640),
         static_cast<int>(rng() % 480));
  }
}

TEST_F(Bgi, ExclusiveOrTwiceLeavesTheScreenAsItWas) {
  Background();
  const auto before = Screen();
  setwritemode(XOR_PUT);
  for (int pass = 0; pass < 2; ++pass) {
    setcolor(getmaxcolor());
    rectangle(50, 60, 300, 200);
    setlinestyle(USERBIT_LINE, 0xF0F0, THICK_WIDTH);
    line(600, 10, 20, 470);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    const int poly[] = {10, 10, 200, 40, 90, 300, 10, 10};
    drawpoly(4, poly);
    setcolor(5);
    line(-100, 240, 900, 250);
  }
  EXPECT_EQ(Screen(), before);
  // Circles ignore the write mode: drawing one twice leaves it there.
  setcolor(WHITE);
  circle(320, 240, 50);
  circle(320, 240, 50);
  EXPECT_EQ(Pixel(370, 240), WHITE);
}

TEST_F(Bgi, ImagesRoundTripWithEachOperator) {
  Background();
  const auto before = Screen();
  const unsigned size = imagesize(100, 100, 249, 179);
  ASSERT_EQ(size, 4u + 150 * 80);
  std::vector<uint8_t> image(size);
  getimage(100, 100, 249, 179, image.data());
  EXPECT_EQ(image[0] | (image[1] << 8), 150);
  EXPECT_EQ(image[2] | (image[3] << 8), 80);

  setfillstyle(SOLID_FILL, 0);
  bar(0, 0, 639, 479);
  putimage(100, 100, image.data(), COPY_PUT);
  putimage(300, 300, image.data(), XOR_PUT);
  putimage(300, 300, image.data(), XOR_PUT);
  for (int y = 100; y < 180; ++y) {
    for (int x = 100; x < 250; ++x) ASSERT_EQ(Pixel(x, y), before[static_cast<size_t>(y) * 640 + x]);
  }
  EXPECT_EQ(Pixel(300, 300), 0);

  setfillstyle(SOLID_FILL, 0b1010);
  bar(0, 0, 149, 79);
  putimage(0, 0, image.data(), OR_PUT);
  const uint8_t src = image[4 + 5 * 150 + 7];
  EXPECT_EQ(Pixel(7, 5), src | 0b1010);
  bar(0, 0, 149, 79);
  putimage(0, 0, image.data(), AND_PUT);
  EXPECT_EQ(Pixel(7, 5), src & 0b1010);
  putimage(0, 0, image.data(), NOT_PUT);
  EXPECT_EQ(Pixel(7, 5), static_cast<uint8_t>(~src & 15));

  // Partly off the screen: clipped, not refused.
  putimage(600, 440, image.data(), COPY_PUT);
  EXPECT_EQ(Pixel(639, 479), image[4 + 39 * 150 + 39]);
}

TEST_F(Bgi, ImageSizesHaveNoSixtyFourKilobyteLimit) {
  // 351 x 191 pixels: over 64 KB at one byte a pixel.
  const unsigned size = imagesize(0, 0, 350, 190);
  EXPECT_GE(size, 4u + 351 * 191);
  EXPECT_NE(size, 0xFFFFu);
  for (int w = 1; w < 300; ++w) EXPECT_NE(imagesize(0, 0, w, 218), 0xFFFFu);
}

TEST_F(Bgi, ClippedLinesMatchThePixelByPixelRasteriser) {
  std::mt19937 rng(42);
  const raster::ClipRect clips[] = {{0, 0, 639, 479}, {100, 50, 400, 300}, {5, 5, 5, 400}, {0, 0, 0, 0}};
  std::vector<uint8_t> fast(640 * 480), slow(640 * 480);
  const raster::Surface sf{fast.data(), 640, 480}, ss{slow.data(), 640, 480};
  std::uniform_int_distribution<long long> near(-200, 840);
  std::uniform_int_distribution<long long> far(-3000000000LL, 3000000000LL);
  for (int i = 0; i < 20000; ++i) {
    const raster::ClipRect& clip = clips[i % 4];
    raster::Pen pen;
    pen.color = static_cast<uint8_t>(1 + rng() % 15);
    pen.pattern = (i % 3 == 0) ? 0xFFFF : static_cast<uint16_t>(rng());
    pen.xor_mode = i % 5 == 0;
    auto coord = [&]() { return (i % 7 == 0) ? far(rng) : near(rng); };
    long long x0 = coord(), y0 = coord(), x1 = coord(), y1 = coord();
    if (i % 11 == 0) y1 = y0;  // horizontal
    if (i % 13 == 0) x1 = x0;  // vertical
    raster::Line(sf, clip, x0, y0, x1, y1, pen);
    raster::LineReference(ss, clip, x0, y0, x1, y1, pen);
    ASSERT_EQ(fast, slow) << "line " << i << ": (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  }
}

// Solid thin lines take a shortcut when both ends are inside the clip;
// through line() in every octant, both ways, short and long, inside and
// across the clip, with and without a clipping viewport, they must match
// the pixel-by-pixel rasteriser.
TEST_F(Bgi, LinesThroughTheBgiMatchThePixelByPixelRasteriser) {
  std::mt19937 rng(1234);
  struct Viewport {
    int left, top, right, bottom, clip;
  };
  const Viewport viewports[] = {{0, 0, 639, 479, 1}, {100, 50, 400, 300, 1}, {100, 50, 400, 300, 0}, {7, 9, 7, 300, 1}};
  std::vector<uint8_t> expected(640 * 480);
  const raster::Surface ref{expected.data(), 640, 480};
  for (const Viewport& v : viewports) {
    setviewport(v.left, v.top, v.right, v.bottom, v.clip);
    const raster::ClipRect clip = v.clip ? raster::ClipRect{v.left, v.top, v.right, v.bottom}
                                         : raster::ClipRect{0, 0, 639, 479};
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    std::uniform_int_distribution<int> len(0, 20);
    for (int i = 0; i < 4000; ++i) {
      const int color = 1 + static_cast<int>(rng() % 15);
      // Start in the clip, viewport-relative.
      const int x0 = clip.left - v.left + static_cast<int>(rng() % (w + 1));
      const int y0 = clip.top - v.top + static_cast<int>(rng() % (h + 1));
      int dx, dy;
      if (i % 4 == 3) {  // long, and often beyond the clip
        dx = static_cast<int>(rng() % 1400) - 700;
        dy = static_cast<int>(rng() % 1000) - 500;
      } else {
        dx = len(rng) * ((i & 1) ? -1 : 1);
        dy = len(rng) * ((i & 2) ? -1 : 1);
        if (i % 8 < 4) std::swap(dx, dy);  // y-major as often as x-major
      }
      if (i % 17 == 0) dy = 0;
      if (i % 19 == 0) dx = 0;
      setcolor(color);
      line(x0, y0, x0 + dx, y0 + dy);
      raster::Pen pen;
      pen.color = static_cast<uint8_t>(color);
      raster::LineReference(ref, clip, x0 + v.left, y0 + v.top, x0 + dx + v.left, y0 + dy + v.top, pen);
      // Every few lines, before later ones can cover a fault.
      if (i % 8 != 7) continue;
      ASSERT_EQ(Screen(), expected) << "viewport " << v.left << "," << v.top << " clip " << v.clip << ", line "
                                    << i << " or one of the 7 before it";
    }
  }
}

TEST_F(Bgi, DrawingWithoutGraphicsModeIsRefused) {
  closegraph();
  EXPECT_EQ(getgraphmode(), -1);
  line(0, 0, 100, 100);
  circle(10, 10, 5);
  outtextxy(0, 0, "x");
  bar(0, 0, 10, 10);
  EXPECT_EQ(graphresult(), grNoInitGraph);
  EXPECT_FALSE(dospc::Machine().InGraphics());
  closegraph();  // twice is harmless, and leaves the text screen alone
}

struct ModeCase {
  const char* what;
  int driver;
  int mode;
  int width, height, colors;
  int reported_driver;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.what; }

class BgiModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BgiModes, InitgraphGivesTheMode) {
  const ModeCase& c = GetParam();
  ScopedMachine machine;
  int gd = c.driver, gm = c.mode;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(gd, c.reported_driver);
  EXPECT_EQ(getmaxx(), c.width - 1);
  EXPECT_EQ(getmaxy(), c.height - 1);
  EXPECT_EQ(getmaxcolor(), c.colors - 1);
  EXPECT_EQ(getcolor(), c.colors - 1);  // drawing starts in the highest colour
  EXPECT_EQ(getgraphmode(), gm);
  closegraph();
  EXPECT_EQ(getgraphmode(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BgiModes,
    ::testing::Values(ModeCase{"Detect", DETECT, 0, 640, 480, 16, VGA},
                      ModeCase{"8514Low", IBM8514, IBM8514LO, 640, 480, 256, IBM8514},
                      ModeCase{"8514High", IBM8514, IBM8514HI, 1024, 768, 256, IBM8514},
                      ModeCase{"Cga", CGA, CGAC1, 320, 200, 4, CGA},
                      ModeCase{"CgaHigh", CGA, CGAHI, 640, 200, 2, CGA},
                      ModeCase{"Ega", EGA, EGAHI, 640, 350, 16, EGA},
                      ModeCase{"Herc", HERCMONO, HERCMONOHI, 720, 348, 2, HERCMONO}),
    [](const auto& test) { return std::string(test.param.what); });

TEST(BgiUserDriver, AutodetectedSuperVgaIsDriver134) {
  ScopedMachine machine;
  const int number = installuserdriver("ISVGA256", DetectISVGA256);
  EXPECT_EQ(installuserdriver("isvga256", DetectISVGA256), number);  // again: the same entry
  EXPECT_GE(registerbgidriver(ISVGA256_driver), 0);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(gd, 134);
  EXPECT_EQ(gm, SVGA800x600);
  EXPECT_EQ(getmaxx(), 799);
  EXPECT_EQ(getmaxcolor(), 255);
  EXPECT_FALSE(dospc::Machine().Mode().driver_pointer);  // GMOUSE draws the pointer here
  closegraph();
  // closegraph forgot it; installed again it gets the same place. Selected
  // by its number instead of detection:
  EXPECT_EQ(installuserdriver("ISVGA256", DetectISVGA256), number);
  gd = number;
  gm = SVGA320x200;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(getmaxx(), 319);
  EXPECT_EQ(dospc::Machine().Mode().mouse_x_scale, 2);
}

TEST(BgiUserDriver, Failures) {
  ScopedMachine machine;
  EXPECT_EQ(registerbgidriver(BgiDriver{"NOSUCH"}), grInvalidDriver);
  installuserdriver("SPIFFY", [] { return 0; });  // detected, but no such driver file
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  EXPECT_EQ(gd, grFileNotFound);
  EXPECT_EQ(graphresult(), grFileNotFound);
  gd = VGA;
  gm = 7;
  initgraph(&gd, &gm, "");
  EXPECT_EQ(gd, grInvalidMode);
  EXPECT_STREQ(grapherrormsg(grInvalidMode), "Invalid graphics mode for selected driver");
  gd = 42;
  gm = 0;
  initgraph(&gd, &gm, "");
  EXPECT_EQ(gd, grInvalidDriver);
  EXPECT_FALSE(dospc::Machine().InGraphics());
}

TEST_F(Bgi, BackgroundAndPaletteRegisters) {
  dospc::PC& pc = dospc::Machine();
  setbkcolor(BLUE);
  EXPECT_EQ(pc.DisplayColor(0), pc.DisplayColor(BLUE));
  setpalette(BLUE, EGA_RED);  // the background keeps the colour it was given
  EXPECT_EQ(pc.DisplayColor(BLUE), (dospc::Rgb{0xAA, 0, 0}));
  EXPECT_NE(pc.DisplayColor(0), pc.DisplayColor(BLUE));
  setbkcolor(0);  // always black
  EXPECT_EQ(pc.DisplayColor(0), (dospc::Rgb{0, 0, 0}));
  setrgbpalette(EGA_BROWN, 255, 128, 0);  // brown's DAC register
  EXPECT_EQ(pc.DisplayColor(BROWN), (dospc::Rgb{0xFF, 0x82, 0}));
  palettetype p;
  getpalette(&p);
  EXPECT_EQ(p.size, 16);
  EXPECT_EQ(p.colors[BLUE], EGA_RED);
  graphdefaults();
  getpalette(&p);
  EXPECT_EQ(p.colors[BLUE], EGA_BLUE);
}

TEST(BgiPalette, AcadColoursOnTheSuperVgaDac) {
  ScopedMachine machine;
  installuserdriver("ISVGA256", DetectISVGA256);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(gd, 134);
  dacpalette(acad_rgb);
  const dospc::PC& pc = dospc::Machine();
  struct Entry {
    int index, r, g, b;
  };
  const Entry entries[] = {{1, 63, 0, 0},    {7, 63, 63, 63},  {8, 20, 20, 20},  {10, 63, 0, 0},
                           {11, 63, 31, 31}, {12, 50, 0, 0},   {13, 50, 25, 25}, {20, 63, 15, 0},
                           {30, 63, 31, 0},  {50, 63, 63, 0},  {60, 47, 63, 0},  {90, 0, 63, 0},
                           {130, 0, 63, 63}, {170, 0, 0, 63},  {210, 63, 0, 63}, {240, 63, 0, 15},
                           {251, 10, 10, 10}, {255, 63, 63, 63}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(pc.Dac(e.index), (dospc::Rgb{static_cast<uint8_t>(e.r), static_cast<uint8_t>(e.g),
                                           static_cast<uint8_t>(e.b)}));
    EXPECT_EQ(pc.DisplayColor(static_cast<uint8_t>(e.index)), pc.DacRgb(e.index));
  }
  setpalette(1, 2);  // no palette registers in 256 colours
  EXPECT_EQ(graphresult(), grError);
}

TEST_F(Bgi, TextMetricsAndSettings) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  EXPECT_EQ(textwidth("Help"), 4 * 24);
  EXPECT_EQ(textheight("Help"), 24);
  settextstyle(TRIPLEX_FONT, VERT_DIR, 2);  // no stroked fonts here
  EXPECT_EQ(graphresult(), grFontNotFound);
  textsettingstype t;
  gettextsettings(&t);
  EXPECT_EQ(t.font, DEFAULT_FONT);
  EXPECT_EQ(t.direction, VERT_DIR);
  EXPECT_EQ(t.charsize, 2);
  settextjustify(3, 0);
  EXPECT_EQ(graphresult(), grError);
  int xasp = 0, yasp = 0;
  getaspectratio(&xasp, &yasp);
  EXPECT_EQ(xasp, yasp);  // square pixels at 640 x 480
}

TEST_F(Bgi, ArcWithNegativeSweepIsTheExchangedArc) {
  arc(320, 240, -90, 0, 100);
  const auto a = Screen();
  cleardevice();
  arc(320, 240, 270, 360, 100);
  EXPECT_EQ(Screen(), a);
  arccoordstype c;
  getarccoords(&c);
  EXPECT_EQ(c.xstart, 320);
  EXPECT_EQ(c.ystart, 340);
  EXPECT_EQ(c.xend, 420);
  EXPECT_EQ(c.yend, 240);
}

TEST_F(Bgi, ViewportSettingsAndCurrentPosition) {
  setviewport(10, 20, 700, 30, 1);  // past the screen
  EXPECT_EQ(graphresult(), grError);
  setviewport(10, 20, 110, 120, 1);
  viewporttype vp;
  getviewsettings(&vp);
  EXPECT_EQ(vp.left, 10);
  EXPECT_EQ(vp.bottom, 120);
  putpixel(0, 0, WHITE);
  EXPECT_EQ(Pixel(10, 20), WHITE);
  EXPECT_EQ(getpixel(0, 0), static_cast<unsigned>(WHITE));
  moveto(5, 5);
  clearviewport();
  EXPECT_EQ(Pixel(10, 20), 0);
  EXPECT_EQ(getx(), 0);
}

}  // namespace
}  // namespace platform_test
