#include "bench/plotgen.h"

#include <cstdio>
#include <random>
#include <string>

namespace benchplot {

// A plot as CAD programs write them: pen-up moves, long pen-down lists, pen
// changes, labels and a few commands that are only recognised.
void Make_plot(const std::filesystem::path& p, long long target_bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> coord(0, 10000), len(2, 40), pen(1, 8), step(-300, 300);
  std::fputs("IN;IP250,596,10250,7796;SC0,10000,0,10000;VS36;SP1;", f);
  long long written = 0;
  std::string line;
  while (written < target_bytes) {
    line.clear();
    int x = coord(rng), y = coord(rng);
    line += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD";
    for (int i = len(rng); i > 0; --i) {
      x += step(rng);
      y += step(rng);
      line += std::to_string(x) + "," + std::to_string(y) + (i > 1 ? "," : ";");
    }
    if (coord(rng) < 300) line += "SP" + std::to_string(pen(rng)) + ";LT;";
    if (coord(rng) < 100) line += "DI1,0;SI0.2,0.3;LBItem 12-" + std::to_string(x) + "\x03;";
    line += "\n";
    written += static_cast<long long>(std::fwrite(line.data(), 1, line.size(), f));
  }
  std::fputs("PU;SP0;PG;", f);
  std::fclose(f);
}

}  // namespace benchplot
