// The screen plot interpreter on the headless PC, in-process: golden images
// of a table of small plots, the screen mapping, errors, keys during the
// drawing, and the screen and translator reading a plot alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plot/screen/plotscreen.h"
#include "platform/bgi/graphics.h"
#include "tests/support/pc_fixture.h"
#include "tests/plot/core/translation.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

using namespace plot;
namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(PLOT_SCREEN_GOLDEN_DIR);

// The screen's pixels as RGB, through a snapshot.
testsupport::Image Snapshot(const fs::path& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(dospc::Machine().WriteSnapshot(dir, name, error)) << error;
  return testsupport::ReadPng(dir / (name + ".png"));
}

::testing::AssertionResult Matches_golden(const testsupport::TempDir& dir, const std::string& name) {
  const char* regen = std::getenv("DOSPC_REGEN_GOLDEN");
  if (regen && std::string(regen) == "1") {
    std::string error;
    if (!dospc::Machine().WriteSnapshot(kGoldenDir, name, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
  }
  const testsupport::Image got = Snapshot(dir.path(), name);
  const testsupport::Image want = testsupport::ReadPng(kGoldenDir / (name + ".png"));
  if (want.width == 0) return ::testing::AssertionFailure() << name << ": no golden (DOSPC_REGEN_GOLDEN=1 makes it)";
  if (got.width != want.width || got.height != want.height)
    return ::testing::AssertionFailure() << name << ": size " << got.width << "x" << got.height;
  long long diffs = 0;
  int fx = -1, fy = -1;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * got.width + x);
      if (got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2]) {
        if (diffs++ == 0) {
          fx = x;
          fy = y;
        }
      }
    }
  if (diffs == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << diffs << " pixels differ, first at (" << fx << ", " << fy
                                       << ")";
}

class PlotScreen : public ::testing::Test {
 protected:
  void Start(int driver = bgi::VGA, int mode = bgi::VGAHI) {
    int gd = driver, gm = mode;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    view.maxx = bgi::getmaxx();
    view.maxy = bgi::getmaxy();
  }
  void SetUp() override {
    machine_.emplace();
    Start();
  }
  // A fresh machine whose keys come from `script`.
  void Restart(const std::string& script) {
    machine_.reset();
    machine_.emplace(script);
    Start();
  }
  void Dialect(char code) { settings.Emulation.interface_code[0] = code; }
  ScreenResult Draw(const std::string& plot) {
    std::FILE* f = fmemopen(const_cast<char*>(plot.data()), plot.size(), "rb");
    Clear_plot_screen(settings);
    ScreenResult r = Plot_to_screen(f, view, settings, session, help);
    std::fclose(f);
    return r;
  }
  std::uint8_t Pixel(int x, int y) const {
    const dospc::PC& pc = dospc::Machine();
    if (x < 0 || y < 0 || x >= pc.Width() || y >= pc.Height()) {
      ADD_FAILURE() << "(" << x << ", " << y << ") is off the screen";
      return 0;
    }
    return pc.Framebuffer()[static_cast<std::size_t>(y) * pc.Width() + x];
  }
  // The screen point of a plotter point in the current view.
  PlotPoint At(std::int32_t x, std::int32_t y) const {
    PlotPoint p;
    EXPECT_TRUE(ScreenMapping(view, settings.Emulation, settings.AspectCorrection).Map({x, y}, p));
    return p;
  }
  std::uint8_t Pixel(PlotPoint p) const { return Pixel(p.x, p.y); }
  long long Lit() const {
    const dospc::PC& pc = dospc::Machine();
    long long n = 0;
    for (int i = 0; i < pc.Width() * pc.Height(); ++i) n += pc.Framebuffer()[i] != 0;
    return n;
  }

  std::optional<testsupport::ScopedMachine> machine_;
  testsupport::TempDir dir_;
  DisplayView view;
  ScreenSettings settings;
  ScreenSession session;
  std::function<void()> help;
};

struct GoldenCase {
  const char* name;
  char dialect;
  std::string plot;
  bool rotated = false;
  int driver = bgi::VGA, mode = bgi::VGAHI;
  double aspect = 1.0;
};

std::string Pe_square() {
  // PE: =0,0 (absolute) then relative moves of 2000 units: 4000 encodes
  // as the digits 0 and 62 in base 64 (magnitude 4000, even: +2000).
  std::string pe = "PE<=";
  auto num = [](int v) {
    std::string out;
    unsigned m = static_cast<unsigned>(v < 0 ? -2 * v + 1 : 2 * v);
    while (m >= 64) {
      out += static_cast<char>(63 + m % 64);
      m /= 64;
    }
    out += static_cast<char>(191 + m);
    return out;
  };
  pe += num(7000) + num(5000);
  for (auto [x, y] : {std::pair{2000, 0}, {0, 2000}, {-2000, 0}, {0, -2000}}) pe += num(x) + num(y);
  return pe + ";";
}

std::vector<GoldenCase> Golden_cases() {
  std::vector<GoldenCase> cases;
  cases.push_back({"primitives", 'H',
                   "IN;SP1;PU500,500;PD10000,500,10000,7500,500,7500,500,500;SP2;PA3000,4000;CI1500;"
                   "SP3;PU6000,4000;AA7500,4000,-135;SP4;PU1000,1000;XT;PR1000,0;XT;PR1000,0;YT;PA;"
                   "SP5;PU2000,6500;SI0.4,0.6;LBLabel\x03;SP6;" +
                       Pe_square() + "SP7;PU8000,1500;PD;CI300;"});
  std::string types = "SP1;";
  for (int n = 0; n <= 7; ++n)
    types += "LT" + std::to_string(n) + ";PU500," + std::to_string(500 + 900 * n) + ";PD10000," +
             std::to_string(500 + 900 * n) + ";";
  cases.push_back({"line_types", 'H', types + "LT;PU500,7900;PD10000,7900;"});
  cases.push_back({"wide_pens", 'H',
                   "PW0.1,1;PW0.3,2;PW1,3;SP1;PU500,1000;PD10000,1000;SP2;PU500,3000;PD10000,3000,5000,7500;"
                   "SP3;PU500,5000;PD3000,7000;PW;SP3;PU7000,7000;PD10000,7000;"});
  std::string labels = "SP7;SI0.3,0.5;";
  for (int o = 1; o <= 9; ++o) {
    const int x = 1500 + 3500 * ((o - 1) / 3), y = 1500 + 2200 * ((o - 1) % 3);
    labels += "SP1;PU" + std::to_string(x - 200) + "," + std::to_string(y) + ";PD" + std::to_string(x + 200) + "," +
              std::to_string(y) + ";PU" + std::to_string(x) + "," + std::to_string(y - 200) + ";PD" +
              std::to_string(x) + "," + std::to_string(y + 200) + ";PU" + std::to_string(x) + "," +
              std::to_string(y) + ";SP7;LO" + std::to_string(o) + ";LBO" + std::to_string(o) + "\x03";
  }
  cases.push_back({"label_origins", 'H', labels});
  cases.push_back({"label_directions", 'H',
                   "SP2;SI0.5,0.8;PU2000,4000;DI1,0;LBEast\x03;PU5000,2000;DI0,1;LBNorth\x03;PU6000,4000;DI1,1;"
                   "LBSlant\x03;PU4000,6000;DI-1,0;LBWest\x03;PU9000,7000;DI0,-1;LBSouth\x03;DI;SI0.05,0.05;"
                   "PU1000,1000;LBtiny text\x03"});
  cases.push_back({"rotated", 'H',
                   "SP1;PU500,500;PD10000,500,10000,7500;SP2;PA5000,4000;CI1500;SP3;PU6000,4000;"
                   "AA5000,4000,90;SP5;PU2000,6000;SI0.4,0.6;LBRotated\x03",
                   true});
  cases.push_back({"dmpl", 'D',
                   "A P1 U 500 500 D 10000 500 10000 7500 P2 U 5000 4000 CC 5000 4000 1500 P3 L3 U 500 7500 "
                   "D 10000 7500 L0 P4 U 2000 6000 S(S30)DM/PL text_ EF 3 P5 U 6000 4000 CA 5000 4000 90 @ "});
  cases.push_back({"spgl", 'S',
                   "SP1;MA500,500;DA10000,500;DA10000,7500;SP2;MA5000,4000;CI5000,4000,1500;SP3;LT2;"
                   "MA500,7000;DR9500,0;LT;SP4;MA2000,6000;CS2,3;TXSPGL text;SP5;MR500,-500;DR1000,0;"});
  cases.push_back({"primitives_8514", 'H', cases[0].plot, false, bgi::IBM8514, bgi::IBM8514LO});
  cases.push_back({"primitives_8514_high", 'H', cases[0].plot, false, bgi::IBM8514, bgi::IBM8514HI});
  // Aspect correction 0.8: columns are divided by it and scaled by it again
  // (the smaller of it and 1), so the width stays; rows shrink to 0.8.
  cases.push_back({"ratio_corrected", 'H', cases[0].plot, false, bgi::VGA, bgi::VGAHI, 0.8});
  return cases;
}

TEST_F(PlotScreen, GoldenPlots) {
  for (const GoldenCase& c : Golden_cases()) {
    SCOPED_TRACE(c.name);
    bgi::closegraph();
    Start(c.driver, c.mode);
    Dialect(c.dialect);
    settings.Emulation.rotate = c.rotated ? 1 : 0;
    settings.AspectCorrection = c.aspect;
    session = {};
    const ScreenResult r = Draw(c.plot);
    EXPECT_EQ(r.code, kScreenDone) << r.error << " " << r.text;
    EXPECT_TRUE(Matches_golden(dir_, c.name));
  }
}

// Pen colours and the background come from the colour settings, as colour-list
// positions.
TEST_F(PlotScreen, ColoursFromTheSettings) {
  settings.GraphicsBackground = 5;  // "Blue", 9
  settings.PenColor[1] = 2;         // "Yellow", 14
  settings.PenColor[0] = 7;         // "White", 15
  Draw("SP1;PU0,4000;PD10720,4000;SP0;PU5360,0;PD5360,8168;");
  EXPECT_EQ(Pixel(10, 2), 9);
  EXPECT_EQ(Pixel(At(2000, 4000)), 14);
  EXPECT_EQ(Pixel(At(5360, 7000)), 15);
}

TEST_F(PlotScreen, RotationPutsTheHighYAtTheLeftEdge) {
  settings.Emulation.rotate = 1;
  const ScreenMapping m(view, settings.Emulation, 1.0);
  PlotPoint p;
  ASSERT_TRUE(m.Map({0, settings.Emulation.high.y}, p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, view.maxy);
  ASSERT_TRUE(m.Map({settings.Emulation.high.x, 0}, p));
  EXPECT_EQ(p, (PlotPoint{view.maxx, 0}));
}

// A point within the mapping's range whose pan takes it beyond 32 bits
// saturates instead of wrapping round onto the screen.
TEST_F(PlotScreen, PanBeyond32BitsSaturates) {
  view.zoom = 30000.0;  // x: 1788 pixels a unit
  view.panX = -2000000000;
  const ScreenMapping m(view, settings.Emulation, 1.0);
  PlotPoint p;
  ASSERT_TRUE(m.Map({1000000, 0}, p));
  EXPECT_EQ(p.x, INT32_MAX);
  EXPECT_EQ(Draw("PU1000000,100;PD1000001,8000;").code, kScreenDone);
  EXPECT_EQ(Lit(), 0);
}

// Under rotation the plot's x axis runs up the screen: a circle's radius
// takes that axis's factor, so it meets a line of the same length.
TEST_F(PlotScreen, CirclesUnderRotationMatchTheLines) {
  settings.Emulation.rotate = 1;
  Draw("PU5000,4000;CI2000;");
  int top = -1;
  for (int y = 0; y < view.maxy && top < 0; ++y)
    for (int x = 0; x <= view.maxx; ++x)
      if (Pixel(x, y) != 0) {
        top = y;
        break;
      }
  PlotPoint centre, end;
  const ScreenMapping m(view, settings.Emulation, 1.0);
  ASSERT_TRUE(m.Map({5000, 4000}, centre));
  ASSERT_TRUE(m.Map({7000, 4000}, end));
  EXPECT_NEAR(top, end.y, 1);
  EXPECT_NEAR(centre.y - top, centre.y - end.y, 1);
}

struct ErrorCase {
  const char* name;
  char dialect;
  std::string plot;
  std::int16_t code;
  int error;
  std::string text;
};

TEST_F(PlotScreen, ErrorsAreReturned) {
  const std::string label127(127, 'a'), label128(128, 'a');
  const ErrorCase cases[] = {
      {"unknown", 'H', "PD100,100;XY1,2;PD0,0;", kScreenFailed, kErrScreenUnrecognized, "XY"},
      {"dmpl_unknown", 'D', "D 10 10 X 5 ", kScreenFailed, kErrScreenUnrecognized, "X"},
      {"label_128", 'H', "LB" + label128 + "\x03", kScreenFailed, kErrScreenLabelTerminator, ""},
      {"label_at_end", 'H', "LBno end", kScreenFailed, kErrScreenLabelTerminator, ""},
      {"label_127", 'H', "LB" + label127 + "\x03", kScreenDone, 0, ""},
      {"end_without_terminator", 'H', "PD100,100", kScreenDone, 0, ""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dialect(c.dialect);
    const ScreenResult r = Draw(c.plot);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST_F(PlotScreen, ScaleWithoutScalingPointsIsError3) {
  settings.Emulation.P1 = settings.Emulation.P2 = {};
  const ScreenResult r = Draw("SC0,100,0,100;PD10,10;");
  EXPECT_EQ(r.code, kScreenFailed);
  EXPECT_EQ(r.error, kErrScreenScalingPoints);
}

TEST_F(PlotScreen, DeepZoomIsMaximumZoomExceeded) {
  view.zoom = 1e9;
  const ScreenResult r = Draw("PU100,100;PD10000,8000;");
  EXPECT_EQ(r.code, kScreenZoomExceeded);
  EXPECT_EQ(r.error, kErrScreenMaximumZoom);
}

// The bytes that end a translation end the drawing, with result 1.
TEST_F(PlotScreen, NulAndCtrlZEndThePlot) {
  for (char end : {'\0', '\x1a'}) {
    SCOPED_TRACE(static_cast<int>(end));
    std::string plot = "PU0,4000;PD10720,4000;";
    plot += end;
    plot += "PU5360,0;PD5360,8168;";
    const ScreenResult r = Draw(plot);
    EXPECT_EQ(r.code, kScreenDone);
    EXPECT_EQ(Pixel(At(5360, 7000)), 0) << "drawn past the end";
    EXPECT_NE(Pixel(At(2000, 4000)), 0);
  }
}

// DM/PL P without a digit selects pen 1; PW; changes no width.
TEST_F(PlotScreen, PenRulesOfTheTranslation) {
  Dialect('D');
  Draw("P3 P U 0 4000 D 10720 4000 ");
  EXPECT_EQ(Pixel(At(2000, 4000)), Colour_number(1));
  Dialect('H');
  Draw("PW2,1;PW;SP1;PU0,4000;PD10720,4000;");
  EXPECT_EQ(session.state.PenThickness, 46);  // 2 cm, 800 units, at 479 / 8168 a unit
  EXPECT_EQ(session.state.PenWidth[1], 2.0f);
}

// Coordinates and sizes far beyond the screen are cut before they are
// drawn: nothing wraps round onto the screen, nothing hangs.
TEST_F(PlotScreen, HugeCoordinatesAndDeepZoom) {
  // The view shows about (3355..3366, 6455..6463) in plotter units, at 59
  // pixels a unit; each shape below crosses it, from far outside.
  view.zoom = 1000.0;
  view.panX = 200000;
  view.panY = 100000;
  struct Case {
    const char* name;
    std::string plot;
  };
  const Case cases[] = {
      {"line", "PU-29996639,-19993541;PD30003361,20006459;"},
      {"circle", "PU-2996639,6459;CI3000000;"},
      {"small_circle", "PU3361,6459;CI5;"},
      {"arc", "PU3361,6459;AA-2996639,6459,20;"},
      {"label", "PU3358,6456;SI100000,100000;LBhuge\x03"},
      {"wide_line", "PW1000,1;SP1;PU3300,6300;PD3400,6600;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session = {};
    const ScreenResult r = Draw(c.plot);
    EXPECT_EQ(r.code, kScreenDone) << r.error;
    EXPECT_GT(Lit(), 0);
  }
  // Wholly off the screen: nothing.
  Draw("PU3500,6000;CI3000000;CI2;PU0,0;LBfar away\x03PU-29996639,0;PD30003361,0;");
  EXPECT_EQ(Lit(), 0);
}

TEST_F(PlotScreen, EscapeEndsTheDrawingAndF1ShowsHelp) {
  std::string plot;
  for (int i = 0; i < 500; ++i) plot += "PU0," + std::to_string(i * 16) + ";PD10720," + std::to_string(i * 16) + ";";
  Restart("{after:100}{F1}{after:100}{Esc}");
  int helps = 0;
  help = [&helps] { ++helps; };
  ScreenResult r = Draw(plot);
  EXPECT_EQ(r.code, kScreenDone);
  EXPECT_TRUE(r.escaped);
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(Pixel(At(100, 499 * 16)), 0) << "drawn to the end";
  help = nullptr;
  // A used-up script never breaks in.
  Restart("");
  r = Draw(plot);
  EXPECT_FALSE(r.escaped);
  EXPECT_NE(Pixel(At(100, 499 * 16)), 0);
}

// The screen and the DXF of one plot agree: every LINE of the translation,
// mapped onto the screen, runs over lit pixels, and the screen draws no line
// the DXF lacks (as many lit pixels as the DXF's lines cover). The plots mix
// the rules the two once read differently.
TEST_F(PlotScreen, ScreenAndDxfAgree) {
  struct Case {
    const char* name;
    PlotDialect dialect;
    std::string plot;
  };
  const Case cases[] = {
      {"hpgl_lines", PlotDialect::HPGL,
       "IN;SP1;PU1000,1000;PD3000,1000;PR1000,0,0,-100;XT;PD;PA7000,2000;TL3,1;YT;PA7000,4000;"
       "SC0,100,0,100;PA80,80;PD90,60;OI;IW;PD95,20;SP;PD10,10;"},
      {"hpgl_arcs", PlotDialect::HPGL, "PU1000,1000;PD3000,1000;AA3000,3000,90;PD5000,5000;PA0,0;CI500;PD500,0;"},
      {"dmpl_lines", PlotDialect::DMPL,
       "A P2 U 1000 1000 D 2000 2000 EF 3 D 3000 1000 P D 4000 4000 W 0 0 100 100 0 0 100 100 A D 10 90 "},
      {"dmpl_arcs", PlotDialect::DMPL, "A U 1000 1000 R CC 100 0 500 CA -500 500 90 D 0 1000 "},
      {"spgl", PlotDialect::SPGL,
       "SP1;MA1000,1000;DA5000,1000;DR0,3000;MR1000,0;DR1000,1000;AA6000,5000,-90;DA1000,7000;HO;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot_test::Workspace w;
    w.settings.DxfScale = 1.0f;
    const std::string entities = w.Dxf_entities(c.plot, c.dialect);
    Dialect(w.settings.Emulation.interface_code[0]);
    session = {};
    ASSERT_EQ(Draw(c.plot).code, kScreenDone);
    std::vector<std::uint8_t> covered(static_cast<std::size_t>((view.maxx + 1) * (view.maxy + 1)), 0);
    long long lines = 0;
    std::size_t at = 0;
    while ((at = entities.find("LINE ", at)) != std::string::npos) {
      if (at > 0 && entities[at - 1] != '\n') {
        ++at;
        continue;
      }
      const std::size_t eol = entities.find('\n', at);
      const std::string line = entities.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
      at += 5;
      double x1, y1, x2, y2;
      const std::size_t p = line.find(" 10=");
      ASSERT_EQ(std::sscanf(line.c_str() + p, " 10=%lf 20=%lf 11=%lf 21=%lf", &x1, &y1, &x2, &y2), 4) << line;
      const PlotPoint a = At(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1));
      const PlotPoint b = At(static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2));
      ++lines;
      const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      for (int i = 0; i <= steps; ++i) {
        const int x = a.x + (steps ? (b.x - a.x) * i / steps : 0), y = a.y + (steps ? (b.y - a.y) * i / steps : 0);
        if (x < 0 || y < 0 || x > view.maxx || y > view.maxy) continue;  // cut off by the screen
        // Within a pixel: the two walks along a line may round apart.
        bool lit = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px > view.maxx || py > view.maxy) continue;
            lit = lit || Pixel(px, py) != 0;
            covered[static_cast<std::size_t>(py * (view.maxx + 1) + px)] = 1;
          }
        ASSERT_TRUE(lit) << line << " at pixel " << x << "," << y;
      }
    }
    EXPECT_GT(lines, 0);
    // Lit pixels away from every LINE belong to the ARCs and CIRCLEs only.
    long long stray = 0;
    for (int y = 0; y <= view.maxy; ++y)
      for (int x = 0; x <= view.maxx; ++x)
        stray += Pixel(x, y) != 0 && !covered[static_cast<std::size_t>(y * (view.maxx + 1) + x)];
    const bool curves = entities.find("ARC") != std::string::npos || entities.find("CIRCLE") != std::string::npos;
    if (!curves) {
      EXPECT_EQ(stray, 0);
    }
  }
}

// The pen stands at the arc's end as drawn: a line from there meets the arc.
TEST_F(PlotScreen, LineAfterAnArcStartsAtItsEnd) {
  view.zoom = 40.0;
  view.panY = 18650;  // the lower left corner, around the plotter's origin
  Draw("SP1;PU100,100;AA0,0,10;PD0,0;");
  const ScreenMapping m(view, settings.Emulation, 1.0);
  PlotPoint end;
  ASSERT_TRUE(m.Map({80, 115}, end));  // 141 x (cos 55, sin 55) degrees, truncated
  EXPECT_NE(Pixel(end.x, end.y), 0);

}

}  // namespace
