// Zoomed plots: the part of a plot the display shows, clipped, optionally
// fitted to the plotter's range, written back in the plot's dialect; and the
// clipper and view window they rest on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/clip.h"
#include "plot/core/translate.h"
#include "plot/core/zoomplot.h"
#include "tests/plot/core/translation.h"

namespace {

using plot::ClipRect;
using plot::PlotDialect;
using plot::TranslateResult;
using plot_test::Workspace;

TEST(ClipLine, EdgesCornersAndOrder) {
  const ClipRect r{2000, -1000, 4000, 1000};
  struct Case {
    std::int32_t x1, y1, x2, y2;
    bool visible;
    std::int32_t cx1, cy1, cx2, cy2;
  };
  const Case cases[] = {
      {0, 0, 10000, 0, true, 2000, 0, 4000, 0},
      {10000, 0, 0, 0, true, 4000, 0, 2000, 0},          // ends keep their order
      {5000, 5000, 6000, 6000, false, 0, 0, 0, 0},
      {3000, -2000, 3000, 0, true, 3000, -1000, 3000, 0},  // through the bottom edge
      {2000, -5000, 2000, 5000, true, 2000, -1000, 2000, 1000},  // on the left edge
      {2500, 500, 3500, -500, true, 2500, 500, 3500, -500},      // inside
      {2500, 2000, 3500, -2000, true, 2750, 1000, 3250, -1000},  // top to bottom
      {0, 2000, 3000, -4000, false, 0, 0, 0, 0},  // left of the lower left corner
      // Passing outside the lower left corner: nothing shows (a naive cut
      // leaves a point left of the rectangle).
      {1000, 0, 2500, -3000, false, 0, 0, 0, 0},
      {1999, -1001, 2001, -1002, false, 0, 0, 0, 0},
      {3000, 1000, 5000, 1000, true, 3000, 1000, 4000, 1000},  // along the top edge
      {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, false, 0, 0, 0, 0},
      {-2147483647 - 1, 0, 2147483647, 0, true, 2000, 0, 4000, 0},
      // Products beyond 32 bits (about 46,000 squared).
      {-60000, -62000, 60000, 58000, true, 2000, 0, 3000, 1000},
      // The first cut lands level with the far end, outside: no division by
      // the zero rise that is left, and nothing shows.
      {1000, 5, 2000, -1001, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    std::int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(plot::Clip_line(r, x1, y1, x2, y2), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(x1, c.cx1);
    EXPECT_EQ(y1, c.cy1);
    EXPECT_EQ(x2, c.cx2);
    EXPECT_EQ(y2, c.cy2);
  }
}

TEST(ViewWindow, ZoomPanAndRotation) {
  const plot::PlotterEmulation e = plot::Default_emulation();  // 0,0 - 10720,8168
  EXPECT_EQ(plot::Compute_view_window(e, 1.0, {}), (ClipRect{0, 0, 10720, 8168}));
  // Zoom 2 without panning shows the upper left quarter.
  EXPECT_EQ(plot::Compute_view_window(e, 1.0, {.zoom = 2.0, .panX = 0, .panY = 0, .maxx = 639, .maxy = 479}),
            (ClipRect{0, 4084, 5360, 8168}));
  // Panned by a whole screen to the right and down: the lower right quarter.
  EXPECT_EQ(plot::Compute_view_window(e, 1.0, {.zoom = 2.0, .panX = 639, .panY = 479, .maxx = 639, .maxy = 479}),
            (ClipRect{5360, 0, 10720, 4084}));
  // Deep zoom and pan: the products need more than 32 bits.
  const ClipRect deep = plot::Compute_view_window(
      e, 1.0, {.zoom = 2000.0, .panX = 0, .panY = 957521, .maxx = 639, .maxy = 479});
  EXPECT_EQ(deep, (ClipRect{0, 0, 5, 4}));
  plot::PlotterEmulation rotated = e;
  rotated.rotate = 1;
  EXPECT_EQ(plot::Compute_view_window(rotated, 1.0, {}), (ClipRect{0, 0, 10720, 8168}));
  // An aspect correction below 1 shows more of the range across.
  EXPECT_EQ(plot::Compute_view_window(e, 0.5, {}), (ClipRect{0, -8168, 10720, 8168}));
}

TEST(OutputOptionsEntry, ReadsTwoNumbersOrKeepsWhatIsMissing) {
  plot::PlotPoint p{1, 2};
  plot::Parse_range_entry("", p);
  EXPECT_EQ(p, (plot::PlotPoint{1, 2}));
  plot::Parse_range_entry("300,400", p);
  EXPECT_EQ(p, (plot::PlotPoint{300, 400}));
  plot::Parse_range_entry(" 500", p);
  EXPECT_EQ(p, (plot::PlotPoint{500, 400}));
  plot::Parse_range_entry("x,7", p);
  EXPECT_EQ(p, (plot::PlotPoint{500, 400}));
  plot::Parse_range_entry("-6, -7", p);
  EXPECT_EQ(p, (plot::PlotPoint{-6, -7}));
  plot::Parse_range_entry("99999999999,1", p);
  EXPECT_EQ(p, (plot::PlotPoint{2147483647, 1}));
}

TEST(PlotterToUser, InvertsTheScaling) {
  plot::PlotState s;
  plot::Begin_plot_run(s, plot::Default_emulation());  // P1 250,596  P2 10250,7796
  s.ScaleOn = true;
  s.UserMin = {0, 0};
  s.UserMax = {100, 100};
  EXPECT_EQ(plot::Plotter_to_user(s, 0, 5250), 50);
  EXPECT_EQ(plot::Plotter_to_user(s, 1, 4196), 50);
  s.P2.x = s.P1.x;  // no extent on x
  EXPECT_EQ(plot::Plotter_to_user(s, 0, 123), 0);
  s.ScaleOn = false;
  EXPECT_EQ(plot::Plotter_to_user(s, 1, 4196), 4196);
}

class ZoomedPlot : public ::testing::Test {
 protected:
  // The display shows the whole range, so the view window is the range.
  void Range(plot::PlotPoint low, plot::PlotPoint high) {
    w.settings.Emulation.low = low;
    w.settings.Emulation.high = high;
  }
  plot_test::Translation Zoom(std::string_view plot, PlotDialect d = PlotDialect::HPGL) {
    return w.Run(plot, d, false, true);
  }
  Workspace w;
};

struct ZoomCase {
  const char* name;
  PlotDialect dialect;
  std::string plot;
  std::string zoomed;
};

TEST_F(ZoomedPlot, ClippedToTheViewWindow) {
  Range({2000, -1000}, {4000, 1000});
  const ZoomCase cases[] = {
      {"crossing", PlotDialect::HPGL, "PU;PA0,0;PD10000,0;", "PU;PU;PA2000,0;PD;PA4000,0;"},
      {"outside", PlotDialect::HPGL, "PU;PA5000,5000;PD6000,6000;", "PU;"},
      {"bottom_edge", PlotDialect::HPGL, "PU;PA3000,-2000;PD3000,0;", "PU;PU;PA3000,-1000;PD;PA3000,0;"},
      {"left_edge", PlotDialect::HPGL, "PU;PA2000,-5000;PD2000,5000;", "PU;PU;PA2000,-1000;PD;PA2000,1000;"},
      // Circles, arcs and labels are copied whole, drawn from the pen's place.
      {"circle", PlotDialect::HPGL, "PA3000,0;CI100;", "PU;PA3000,0;CI100;"},
      {"arc", PlotDialect::HPGL, "PA3000,0;AA2500,0,90;PD2500,500;", "PU;PA3000,0;PD;AA2500,0,90;PA2500,500;"},
      {"label", PlotDialect::HPGL, "PA3000,0;LBHi\x03PD;PA3100,0;", "PU;PA3000,0;LBHi\x03PU;PA3000,0;PD;PA3100,0;"},
      {"spgl", PlotDialect::SPGL, "MA2100,100;DA2200,200;", "PU;MA2100,100;PD;DA2200,200;"},
      {"dmpl", PlotDialect::DMPL, "U 2100 100 D 2200 200 2300 100 ", "UU2100 100 D2200 200 2300 100 U @ "},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = Zoom(c.plot, c.dialect);
    EXPECT_EQ(t.result.end, TranslateResult::End::Completed);
    EXPECT_EQ(t.output, c.zoomed);
  }
  const auto t = Zoom("PU;PA0,0;PD10000,0;");
  // The pen-up move counts as a segment of its own.
  EXPECT_EQ(t.result.SegmentCount, 2);
  EXPECT_EQ(t.ui.title, " Generating Clipped Plot File... ");
  EXPECT_EQ(t.ui.help_category, 7);
  EXPECT_TRUE(t.ui.dialogue_shown);
  EXPECT_EQ(t.result.output_path, w.Path("QUILRN.PLT").string());
  EXPECT_EQ(t.ui.sent, std::vector<std::string>{t.result.output_path});
  EXPECT_EQ(Zoom("PU;PA5000,5000;PD6000,6000;").result.SegmentCount, 0);
}

TEST_F(ZoomedPlot, CommandsThatDrawNothingAreCopied) {
  Range({-10000, -10000}, {10000, 10000});
  const ZoomCase cases[] = {
      // The last segment ends where the pen stands: it is drawn backwards.
      {"continuation", PlotDialect::HPGL, "PU;PA0,0;PD100,100;PU200,0;PD100,100;",
       "PU;PU;PA0,0;PD;PA100,100;PA200,0;"},
      {"user_units", PlotDialect::HPGL, "SC0,100,0,100;PU0,0;PD50,50;", "SC0,100,0,100;PU;PU;PA0,0;PD;PA50,50;"},
      {"scale_reset", PlotDialect::HPGL, "SC;", "SC250,10250,596,7796;"},
      {"scaling_points", PlotDialect::HPGL, "IP0,0,100,100;IP;", "IP0,0,100,100;IP250,596,10250,7796;"},
      {"pen_commands", PlotDialect::HPGL, "SP2;LT3,4;PW0.5,1;SP;LT;", "SP2;LT3,4;PW0.5,1;SP;LT;"},
      {"pe_pen", PlotDialect::HPGL, "PE:\xC3;", "SP2;"},
      {"ignored", PlotDialect::HPGL, "VS10;OI;IN;BLhello\x03;CO\"x;y\";", "VS10;OI;IN;BLhello\x03;CO\"x;y\";"},
      {"device_control", PlotDialect::HPGL, "\x1b.B\x1b.M10;13:\x1b.Mabcdefghijklm;IN;",
       "\x1b.B:\x1b.M10;13:\x1b.M:"},
      {"label_terminator", PlotDialect::HPGL, "DT#;", "DT#;"},
      {"spgl_label_terminator", PlotDialect::SPGL, "TD35;", "TD35;"},
      {"spgl_ignored", PlotDialect::SPGL, "VS10;", "VS10;"},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Zoom(c.plot, c.dialect).output, c.zoomed);
  }
}

TEST_F(ZoomedPlot, LogOfCopiedCommands) {
  Range({-10000, -10000}, {10000, 10000});
  w.settings.LogIgnored = true;
  const auto t = Zoom("VS10;OI;PA10,20;CI5;LBHi\x03");
  EXPECT_EQ(t.log, "Commands ignored during creation of: " + w.Path("QUILRN.PLT").string() +
                       "\nVS: VS10\nO: IO\nFollowing circle at 10,20:\nCI: CI5\nLB at 10,20: Hi\nCompleted.\n");
}

// A view of the upper left quarter filled into the whole range: its lower
// left corner goes to the range's low point, its upper right to the high one.
TEST_F(ZoomedPlot, FilledToTheRange) {
  w.ui.answer_fill = true;
  const plot::DisplayView quarter{.zoom = 2.0, .panX = 0, .panY = 0, .maxx = 639, .maxy = 479};
  auto t = w.Run("PU;PA0,4084;PD5360,8168;PD20000,20000;", PlotDialect::HPGL, false, true, quarter);
  // The last segment touches the view's corner: a point there.
  EXPECT_EQ(t.output, "PU;PU;PA0,0;PD;PA10720,8168;PA10720,8168;");
  // Rotated, into a range of the user's choice (the high entry gives x only).
  w.ui.answer_modify = true;
  w.ui.answer_rotate = true;
  w.ui.low_entry = "100,200";
  w.ui.high_entry = "5000";
  t = w.Run("PU;PA0,4084;PD5360,8168;", PlotDialect::HPGL, false, true, quarter);
  // FillScale = min((8168-200)/5360, (5000-100)/4084) = 4900/4084.
  EXPECT_EQ(t.output, "PU;PU;PA100,6630;PD;PA5000,200;");
  // Declining the fill clips but keeps the plotter's coordinates.
  w.ui = {};
  t = w.Run("PU;PA0,0;PD10000,8000;", PlotDialect::HPGL, false, true, quarter);
  EXPECT_EQ(t.output, "PU;PU;PA5105,4084;PD;PA5360,4288;");
}

// A zoomed DXF: the same clipping, written as DXF.
TEST_F(ZoomedPlot, ZoomedDxf) {
  Range({2000, -1000}, {4000, 1000});
  w.settings.DxfScale = 1.0f;
  const auto t = w.Run("PU;PA0,0;PD10000,0;PA3000,0;AA2500,0,90;", PlotDialect::HPGL, true, true);
  EXPECT_EQ(plot_test::Entities(plot_test::Ascii_groups(t.output)),
            "LINE 6=CONTINUOUS 8=1 10=2000 20=0 11=4000 21=0\nLINE 6=CONTINUOUS 8=1 10=4000 20=0 11=3000 21=0\n"
            "ARC 8=1 10=2500 20=0 40=500 50=0 51=90");
  EXPECT_TRUE(t.ui.sent.empty());
}

}  // namespace
