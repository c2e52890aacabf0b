// Writes the bundled sample slides into a directory:
//   PLAN.SLD   a small floor plan: walls, a door arc, solid-filled columns,
//              several colours (new format)
//   GEAR.SLD   a gear outline built from common-endpoint and offset vectors
//   OLDPLAN.SLD the plan in the old format
//   BIGPLAN.SLD the plan written high byte first
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/slidegen.h"

using slidegen::Options;
using slidegen::SlideBuilder;

namespace {

void Plan(SlideBuilder& s) {
  s.Colour(7);
  s.Vector(40, 40, 600, 40).Vector(600, 40, 600, 440).Vector(600, 440, 40, 440).Vector(40, 440, 40, 40);
  s.Colour(1);
  s.Vector(320, 40, 320, 300).Vector(320, 360, 320, 440).Vector(40, 240, 200, 240).Vector(260, 240, 320, 240);
  s.Colour(3);
  // Door swing as a chain of short common-endpoint vectors.
  s.Vector(200, 240, 260, 240);
  for (int a = 0; a <= 90; a += 10) {
    double r = 60.0, t = a * M_PI / 180.0;
    int x = 200 + static_cast<int>(r * std::cos(t)), y = 240 + static_cast<int>(r * std::sin(t));
    if (a == 0)
      s.Vector(x, y, x, y);
    else {
      double tp = (a - 10) * M_PI / 180.0;
      int px = 200 + static_cast<int>(r * std::cos(tp)), py = 240 + static_cast<int>(r * std::sin(tp));
      s.Vector(px, py, x, y);
    }
  }
  s.Colour(5);
  s.SolidFill({{100, 100}, {130, 100}, {130, 130}, {100, 130}});
  s.SolidFill({{500, 100}, {530, 100}, {515, 130}}, 4);  // count as AutoCAD often writes it
  s.Colour(2);
  s.Vector(360, 80, 560, 80);
  s.OffsetVector(0, 10, 100, 10).CommonEndpoint(50, 50).CommonEndpoint(-50, 50);
  s.End();
}

void Gear(SlideBuilder& s) {
  s.Colour(4);
  const double cx = 320, cy = 240;
  int teeth = 16;
  int px = 0, py = 0;
  for (int i = 0; i <= teeth * 2; ++i) {
    double r = (i % 2) ? 200 : 170;
    double t = i * M_PI / teeth;
    int x = static_cast<int>(cx + r * std::cos(t)), y = static_cast<int>(cy + r * std::sin(t));
    if (i == 0)
      s.Vector(x, y, x, y);
    else
      s.Vector(px, py, x, y);
    px = x;
    py = y;
  }
  s.Colour(6);
  s.Vector(300, 240, 340, 240);
  for (int i = 0; i < 8; ++i) s.CommonEndpoint(i % 2 ? -20 : 20, 10);
  s.End();
}

bool Write(const std::string& dir, const char* name, SlideBuilder& s) {
  std::string path = dir + "/" + name;
  if (!slidegen::WriteFile(path, s.bytes())) {
    std::fprintf(stderr, "mksamples: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  SlideBuilder plan;
  Plan(plan);
  SlideBuilder gear;
  Gear(gear);
  Options old_format;
  old_format.level = 1;
  SlideBuilder old_plan(old_format);
  Plan(old_plan);
  Options high_first;
  high_first.high_byte_first = true;
  SlideBuilder big_plan(high_first);
  Plan(big_plan);
  bool ok = Write(dir, "PLAN.SLD", plan) && Write(dir, "GEAR.SLD", gear) && Write(dir, "OLDPLAN.SLD", old_plan) &&
            Write(dir, "BIGPLAN.SLD", big_plan);
  return ok ? 0 : 1;
}
