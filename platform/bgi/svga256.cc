#include "platform/bgi/svga256.h"

#include "platform/pc/pc.h"

namespace bgi {
namespace {

struct DacTable {
  unsigned char v[768];
};

constexpr DacTable MakeAcadRgb() {
  DacTable t{};
  auto set = [&t](int i, int r, int g, int b) {
    t.v[3 * i] = static_cast<unsigned char>(r);
    t.v[3 * i + 1] = static_cast<unsigned char>(g);
    t.v[3 * i + 2] = static_cast<unsigned char>(b);
  };
  constexpr int kNamed[10][3] = {{0, 0, 0},   {63, 0, 0},  {63, 63, 0},  {0, 63, 0},   {0, 63, 63},
                                 {0, 0, 63},  {63, 0, 63}, {63, 63, 63}, {20, 20, 20}, {52, 52, 52}};
  for (int i = 0; i < 10; ++i) set(i, kNamed[i][0], kNamed[i][1], kNamed[i][2]);
  constexpr int kLevels[5] = {63, 50, 37, 25, 12};
  for (int hue = 0; hue < 24; ++hue) {
    // Quarters of full intensity around the wheel: red, yellow, green,
    // cyan, blue, magenta are the sector starts.
    const int sector = hue / 4;
    const int k = hue % 4;
    int q[3] = {0, 0, 0};  // red, green, blue in quarters
    switch (sector) {
      case 0: q[0] = 4; q[1] = k; break;
      case 1: q[0] = 4 - k; q[1] = 4; break;
      case 2: q[1] = 4; q[2] = k; break;
      case 3: q[1] = 4 - k; q[2] = 4; break;
      case 4: q[0] = k; q[2] = 4; break;
      default: q[0] = 4; q[2] = 4 - k; break;
    }
    for (int level = 0; level < 5; ++level) {
      const int l = kLevels[level];
      int c[3];
      for (int j = 0; j < 3; ++j) c[j] = l * q[j] / 4;
      const int base = 10 + 10 * hue + 2 * level;
      set(base, c[0], c[1], c[2]);
      set(base + 1, c[0] + (l - c[0]) / 2, c[1] + (l - c[1]) / 2, c[2] + (l - c[2]) / 2);
    }
  }
  constexpr int kGreys[6] = {0, 10, 31, 42, 63, 63};
  for (int i = 0; i < 6; ++i) set(250 + i, kGreys[i], kGreys[i], kGreys[i]);
  return t;
}

constexpr DacTable kAcadRgb = MakeAcadRgb();

}  // namespace

const unsigned char (&acad_rgb)[768] = kAcadRgb.v;

int DetectISVGA256() { return SVGA800x600; }

// The original waited for vertical retrace before writing the DAC to avoid
// snow; the registers here change between frames anyway.
void dacpalette(const unsigned char* table) {
  dospc::PC& pc = dospc::Machine();
  for (int i = 0; i < 256; ++i) pc.SetDac(i, table[3 * i], table[3 * i + 1], table[3 * i + 2]);
}

}  // namespace bgi
