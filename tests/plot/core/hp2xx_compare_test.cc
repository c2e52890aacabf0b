// Our DXF beside hp2xx's (hp2xx -t, true size in millimetres: 0.025 mm per
// plotter unit, against our 0.001 drawing units) on the HPGL corpus. Skipped
// when hp2xx or the corpus is absent. Every file's figures are printed; the
// files whose plots use only rules the two programs share must agree in
// extents and, but for a few zero-length segments, in the number of lines.
// Where they differ by design (hp2xx strokes labels, circles and arcs into
// lines, fills polygons, draws a dot for a bare PD, honours IW and takes
// other default scaling points), only the figures are printed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plot/core/translation.h"

namespace {

struct Figures {
  long long lines = 0;
  double width = 0, height = 0;
};

std::map<std::string, Figures> Measure(const std::vector<std::filesystem::path>& files, double factor) {
  static const char* kScript = R"(
import sys, ezdxf
factor = float(sys.argv[1])
for name in sys.argv[2:]:
    msp = ezdxf.readfile(name).modelspace()
    xs, ys, n = [], [], 0
    for e in msp:
        t = e.dxftype()
        if t == "LINE":
            pts = [e.dxf.start, e.dxf.end]
        elif t == "POLYLINE":
            pts = [v.dxf.location for v in e.vertices]
        else:
            continue
        n += 1
        xs += [p[0] for p in pts]
        ys += [p[1] for p in pts]
    w = (max(xs) - min(xs)) * factor if xs else 0.0
    h = (max(ys) - min(ys)) * factor if ys else 0.0
    print(name, n, w, h)
)";
  std::vector<std::string> args{"-c", kScript, std::to_string(factor)};
  for (const auto& f : files) args.push_back(f.string());
  const testsupport::RunResult r = testsupport::Run("/usr/bin/python3", args, {.cwd = {}, .input = {}, .env = {}, .timeout_s = 600});
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, Figures> out;
  char name[4096];
  Figures f;
  for (const char* p = r.out.c_str(); std::sscanf(p, "%4095s %lld %lf %lf", name, &f.lines, &f.width, &f.height) == 4;) {
    out[std::filesystem::path(name).filename().string()] = f;
    p = std::strchr(p, '\n');
    if (!p) break;
    ++p;
  }
  return out;
}

TEST(Hp2xxComparison, SameExtentsAndSegments) {
  const std::filesystem::path dir = testsupport::CorpusDir() / "hpgl";
  if (!std::filesystem::exists("/usr/bin/hp2xx")) GTEST_SKIP() << "no hp2xx";
  if (testsupport::CorpusDir().empty() || !std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus";
  // Plain polylines without scaling, labels, circles, fills or dots.
  const std::set<std::string> kShared = {"ACADPE.PLT", "COMP100.hpgl",    "GL-C-F.plt",     "Cassini.hpgl",
                                         "DSN-ANT.hpgl", "test1-Model.plt", "test3-Model.PLT"};
  plot_test::Workspace w;
  std::vector<std::filesystem::path> ours, theirs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    plot::TranslateJob job;
    job.plot = f;
    job.plot_path = name;
    job.directory = w.dir.path().string();
    testsupport::ScriptedTranslatorUi ui;
    const auto result = plot::Translate_plot(job, w.settings, ui);
    std::fclose(f);
    if (result.end != plot::TranslateResult::End::Completed) continue;
    const std::filesystem::path mine = w.Path(name + ".ours.dxf"), hp = w.Path(name + ".hp2xx.dxf");
    std::filesystem::rename(result.output_path, mine);
    const auto r = testsupport::Run("/usr/bin/hp2xx", {"-t", "-q", "-m", "dxf", "-f", hp.string(), entry.path().string()});
    if (r.status != 0 || !std::filesystem::exists(hp)) {
      std::printf("%-18s hp2xx failed (%d)\n", name.c_str(), r.status);
      continue;
    }
    ours.push_back(mine);
    theirs.push_back(hp);
  }
  const auto a = Measure(ours, 25.0), b = Measure(theirs, 1.0);
  for (const auto& path : ours) {
    const std::string name = path.filename().string().substr(0, path.filename().string().size() - 9);
    const Figures& x = a.at(name + ".ours.dxf");
    const Figures& y = b.at(name + ".hp2xx.dxf");
    std::printf("%-18s ours %7lld lines %9.2f x %9.2f mm | hp2xx %7lld lines %9.2f x %9.2f mm%s\n", name.c_str(),
                x.lines, x.width, x.height, y.lines, y.width, y.height, kShared.contains(name) ? "" : "  (rules differ)");
    if (!kShared.contains(name)) continue;
    SCOPED_TRACE(name);
    EXPECT_NEAR(x.width, y.width, 0.05 + 0.001 * y.width);
    EXPECT_NEAR(x.height, y.height, 0.05 + 0.001 * y.height);
    EXPECT_NEAR(static_cast<double>(x.lines), static_cast<double>(y.lines), 0.001 * static_cast<double>(y.lines) + 0.5);
  }
}

}  // namespace
