// The screen beside hp2xx's own picture of the same HPGL (hp2xx -m png at
// 640 x 480) over the corpus; skipped when hp2xx or the corpus is absent.
// The lit pixels of the two pictures, each scaled onto the other's lit
// extent, must find each other within two pixels, for every file whose plot
// uses only rules the two programs share. Where their rules differ, the
// figures are printed only:
//   - labels: hp2xx strokes its own font, the screen uses the 8 x 8 font;
//   - fills and edges (FP, RA, RR, WG, PM, EA, ER, EP, EW, FT): hp2xx fills
//     polygons and wedges, the screen draws no fills;
//   - widths (PW): hp2xx draws wide pens at its own resolution;
//   - line types: hp2xx lays out dashes in plotter units, the screen in
//     pixels (the BGI patterns);
//   - IW: hp2xx clips to the input window, the screen ignores it;
//   - SM: hp2xx draws the symbol at each point, the screen ignores it.
// hp2xx fits the drawing into its picture; the screen is zoomed and panned
// to show the same extent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bgi/graphics.h"
#include "plot/screen/plotscreen.h"
#include "tests/support/pc_fixture.h"
#include "tests/support/plotcount.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> lit;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && lit[y * width + x]; }
  struct Box {
    int x0, y0, x1, y1;
  };
  Box Extent() const {
    Box b{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (lit[y * width + x]) {
          b.x0 = std::min(b.x0, x);
          b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x);
          b.y1 = std::max(b.y1, y);
        }
    return b;
  }
  long long Count() const { return std::count(lit.begin(), lit.end(), 1); }
};

// The share of `a`'s lit pixels that have a lit pixel of `b` within
// `reach`, with `b`'s extent mapped onto `a`'s.
double Found(const Bitmap& a, const Bitmap& b, int reach) {
  const Bitmap::Box ea = a.Extent(), eb = b.Extent();
  if (ea.x1 < 0 || eb.x1 < 0) return 0.0;
  auto map = [](int v, int a0, int a1, int b0, int b1) {
    if (a1 == a0) return static_cast<double>(b0 + b1) / 2;
    return b0 + (static_cast<double>(v) - a0) * (b1 - b0) / (a1 - a0);
  };
  long long found = 0, total = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.lit[y * a.width + x]) continue;
      ++total;
      const int bx = static_cast<int>(std::lround(map(x, ea.x0, ea.x1, eb.x0, eb.x1)));
      const int by = static_cast<int>(std::lround(map(y, ea.y0, ea.y1, eb.y0, eb.y1)));
      bool hit = false;
      for (int dy = -reach; dy <= reach && !hit; ++dy)
        for (int dx = -reach; dx <= reach && !hit; ++dx) hit = b.At(bx + dx, by + dy);
      found += hit;
    }
  return total == 0 ? 0.0 : static_cast<double>(found) / total;
}

Bitmap Screen() {
  const dospc::PC& pc = dospc::Machine();
  Bitmap b{pc.Width(), pc.Height(), {}};
  b.lit.resize(static_cast<std::size_t>(b.width) * b.height);
  for (std::size_t i = 0; i < b.lit.size(); ++i) b.lit[i] = pc.Framebuffer()[i] != 0;
  return b;
}

Bitmap Hp2xx_picture(const fs::path& png) {
  const testsupport::Image image = testsupport::ReadPng(png);
  Bitmap b{image.width, image.height, {}};
  b.lit.resize(static_cast<std::size_t>(b.width) * b.height);
  for (std::size_t i = 0; i < b.lit.size(); ++i) {
    const std::uint8_t* p = &image.rgb[3 * i];
    b.lit[i] = !(p[0] == 255 && p[1] == 255 && p[2] == 255);
  }
  return b;
}

// Why the two programs' pictures of `counts` may differ, or "".
std::string Differing_rules(const testsupport::PlotCounts& c) {
  std::string why;
  if (c.labels) why += " labels";
  if (c.widths) why += " widths";
  if (c.line_types) why += " line-types";
  static const std::set<std::string> kFills = {"FP", "RA", "RR", "WG", "PM", "EA", "ER", "EP", "EW", "FT"};
  for (const auto& [mnemonic, n] : c.ignored_commands) {
    if (kFills.contains(mnemonic)) why += " " + mnemonic;
    if (mnemonic == "IW" || mnemonic == "SM") why += " " + mnemonic;
  }
  if (!c.unknown.empty()) why += " unknown-commands";
  return why;
}

TEST(Hp2xxScreen, LitPixelsFindEachOther) {
  const fs::path dir = testsupport::CorpusDir() / "hpgl";
  if (testsupport::CorpusDir().empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no corpus";
  if (!fs::exists("/usr/bin/hp2xx")) GTEST_SKIP() << "no hp2xx";
  std::vector<fs::path> plots;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) plots.push_back(entry.path());
  std::sort(plots.begin(), plots.end());
  testsupport::TempDir scratch;
  testsupport::ScopedMachine machine;
  int must_agree = 0, compared = 0;
  for (const fs::path& path : plots) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const testsupport::PlotCounts counts = testsupport::Count_plot(f, plot::Default_emulation());
    std::fclose(f);
    const std::string why = Differing_rules(counts);
    if (why.empty() && counts.segments > 0) ++must_agree;

    int gd = bgi::VGA, gm = bgi::VGAHI;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    plot::ScreenSettings settings;
    // hp2xx fits the drawing to its picture; the screen is zoomed and panned
    // to show the drawing's extent likewise.
    plot::DisplayView view;
    const double w = std::max(1.0, static_cast<double>(counts.high.x) - counts.low.x);
    const double h = std::max(1.0, static_cast<double>(counts.high.y) - counts.low.y);
    const plot::PlotterEmulation& e = settings.Emulation;
    const double sx = static_cast<double>(e.high.x) - e.low.x, sy = static_cast<double>(e.high.y) - e.low.y;
    view.zoom = std::min(sx / w, sy / h) * 0.98;
    // In double: plot extents times the screen size leave 32 bits.
    const double from_x = static_cast<double>(counts.low.x) - e.low.x;
    const double from_y = static_cast<double>(counts.high.y) - e.low.y;
    auto pan = [](double v) {
      return static_cast<std::int32_t>(std::clamp(v - 2, -2147483648.0, 2147483647.0));
    };
    view.panX = pan(std::trunc(from_x * view.maxx * view.zoom / sx));
    view.panY = pan(std::trunc(view.maxy * view.zoom - from_y * view.maxy * view.zoom / sy));
    plot::ScreenSession session;
    f = std::fopen(path.c_str(), "rb");
    plot::Clear_plot_screen(settings);
    const plot::ScreenResult drawn = plot::Plot_to_screen(f, view, settings, session);
    std::fclose(f);
    const Bitmap ours = Screen();
    bgi::closegraph();

    const fs::path png = scratch / (name + ".png");
    // 162.56 x 121.92 mm at 100 dpi: 640 x 480 pixels (hp2xx keeps the
    // plot's proportions inside them).
    const auto run = testsupport::Run(
        "/usr/bin/hp2xx", {"-q", "-m", "png", "-w", "162.56", "-h", "121.92", "-d", "100", "-f", png.string(),
                           path.string()});
    const Bitmap theirs = Hp2xx_picture(png);
    if (theirs.width == 0) {
      std::printf("%-18s hp2xx made no picture (%d)%s\n", name.c_str(), run.status, why.c_str());
      EXPECT_FALSE(why.empty() && counts.segments > 0) << "hp2xx failed on a file that must agree";
      continue;
    }
    const double found_ours = Found(ours, theirs, 2), found_theirs = Found(theirs, ours, 2);
    std::printf("%-18s result %d  lit %7lld / %7lld  found %5.1f%% / %5.1f%%%s\n", name.c_str(), drawn.code,
                ours.Count(), theirs.Count(), 100 * found_ours, 100 * found_theirs,
                why.empty() ? "" : ("   differs:" + why).c_str());
    if (!why.empty() || counts.segments == 0) continue;
    ++compared;
    EXPECT_EQ(drawn.code, plot::kScreenDone);
    EXPECT_GE(found_ours, 0.95);
    EXPECT_GE(found_theirs, 0.95);
  }
  EXPECT_GT(must_agree, 0);
  EXPECT_EQ(compared, must_agree) << "files that must agree were left out";
}

}  // namespace
