// Start-up, modes, colours, palettes, viewport, lines and filled shapes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/bgi/state.h"
#include "platform/bgi/svga256.h"

namespace bgi {
namespace internal {
namespace {

constexpr uint16_t kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xF1F8, 0xF8F8};

constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SLASH_FILL
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BKSLASH_FILL
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

// Palette register values of the 16 standard colours.
constexpr signed char kEgaCodes[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
// Colours 1-3 of the CGA's four-colour palettes C0..C3.
constexpr signed char kCgaPalettes[4][3] = {{58, 60, 62}, {59, 61, 63}, {2, 4, 20}, {3, 5, 7}};

// The built-in driver files, in the order of the BGI driver table.
constexpr const char* kDriverFiles[6] = {"CGA", "EGAVGA", "HERC", "ATT", "PC3270", "IBM8514"};
constexpr int kUserDriverBase = 6;       // table place of the first user driver
constexpr int kUserDriverNumber = 11;    // installuserdriver()'s first number
constexpr int kMaxUserDrivers = 10;

const std::vector<DriverInfo>& Drivers() {
  static const std::vector<DriverInfo> drivers = {
      {CGA, "CGA", 0,
       {{320, 200, 4, 0x04, "320 x 200 CGA C0", 0}, {320, 200, 4, 0x04, "320 x 200 CGA C1", 1},
        {320, 200, 4, 0x04, "320 x 200 CGA C2", 2}, {320, 200, 4, 0x04, "320 x 200 CGA C3", 3},
        {640, 200, 2, 0x06, "640 x 200 CGA", -1}},
       false, true},
      {MCGA, "MCGA", 0,
       {{320, 200, 4, 0x04, "320 x 200 MCGA C0", 0}, {320, 200, 4, 0x04, "320 x 200 MCGA C1", 1},
        {320, 200, 4, 0x04, "320 x 200 MCGA C2", 2}, {320, 200, 4, 0x04, "320 x 200 MCGA C3", 3},
        {640, 200, 2, 0x06, "640 x 200 MCGA", -1}, {640, 480, 2, 0x11, "640 x 480 MCGA", -1}},
       true, true},
      {EGA, "EGAVGA", 0,
       {{640, 200, 16, 0x0E, "640 x 200 EGA", -1}, {640, 350, 16, 0x10, "640 x 350 EGA", -1}},
       false, true},
      {HERCMONO, "HERC", 0, {{720, 348, 2, 0x07, "720 x 348 HERCULES", -1}}, false, true},
      {VGA, "EGAVGA", 0,
       {{640, 200, 16, 0x0E, "640 x 200 VGA", -1}, {640, 350, 16, 0x10, "640 x 350 VGA", -1},
        {640, 480, 16, 0x12, "640 x 480 VGA", -1}},
       true, true},
      // The 8514/A is a display of its own; the VGA beside it stays in text mode.
      {IBM8514, "IBM8514", 0,
       {{640, 480, 256, 0x03, "640 x 480 8514", -1}, {1024, 768, 256, 0x03, "1024 x 768 8514", -1}},
       true, true},
  };
  return drivers;
}

// The Super VGA modes are beyond what the mouse driver knows how to draw in.
const DriverInfo& Svga256() {
  static const DriverInfo svga = {
      -1, "ISVGA256", 0,
      {{320, 200, 256, 0x13, "320 x 200 x 256 SVGA", -1}, {640, 400, 256, 0x13, "640 x 400 x 256 SVGA", -1},
       {640, 480, 256, 0x13, "640 x 480 x 256 SVGA", -1}, {800, 600, 256, 0x13, "800 x 600 x 256 SVGA", -1},
       {1024, 768, 256, 0x13, "1024 x 768 x 256 SVGA", -1}},
      true, false};
  return svga;
}

const DriverInfo* BuiltIn(int number) {
  for (const DriverInfo& d : Drivers()) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The driver a user-driver name stands for; only the Super VGA kit's exists.
const DriverInfo* UserDriverInfo(const UserDriver& u) {
  return SameName(u.name, "ISVGA256") ? &Svga256() : nullptr;
}

const ModeInfo* ModeOf(const DriverInfo& d, int mode) {
  const int i = mode - d.lo_mode;
  if (i < 0 || i >= static_cast<int>(d.modes.size())) return nullptr;
  return &d.modes[i];
}

palettetype DefaultPalette(const ModeInfo& m) {
  palettetype p{};
  if (m.colors == 256) {
    p.size = 16;
    for (int i = 0; i < 16; ++i) p.colors[i] = static_cast<signed char>(i);
  } else if (m.colors == 16) {
    p.size = 16;
    std::memcpy(p.colors, kEgaCodes, 16);
  } else if (m.colors == 4) {
    p.size = 4;
    const int which = m.cga_palette < 0 ? 1 : m.cga_palette;
    p.colors[0] = 0;
    for (int i = 0; i < 3; ++i) p.colors[i + 1] = kCgaPalettes[which][i];
  } else {
    p.size = 2;
    p.colors[0] = 0;
    p.colors[1] = 63;
  }
  return p;
}

void ApplyPalette() {
  State& s = S();
  dospc::PC& pc = dospc::Machine();
  if (s.driver && ModeOf(*s.driver, s.mode)->colors == 256) return;
  for (int i = 0; i < s.palette.size; ++i) pc.SetPaletteRegister(i, static_cast<uint8_t>(s.palette.colors[i] & 63));
}

// xasp for a 4:3 screen of this many pixels, yasp being 10000.
int AspectX(const ModeInfo& m) {
  return static_cast<int>(std::lround(10000.0 * 4.0 * m.height / (3.0 * m.width)));
}


void EnterMode(const DriverInfo& d, int mode) {
  const ModeInfo& m = *ModeOf(d, mode);
  dospc::GraphicsMode gm;
  gm.width = m.width;
  gm.height = m.height;
  gm.colors = m.colors;
  gm.bios_mode = m.bios_mode;
  gm.mouse_x_scale = m.width == 320 ? 2 : 1;
  gm.driver_pointer = d.driver_pointer;
  dospc::Machine().EnterGraphics(gm);
  State& s = S();
  s.driver = &d;
  s.mode = mode;
  s.graphics_on = true;
  s.pc = &dospc::Machine();
  s.max_color = m.colors - 1;
  s.default_palette = DefaultPalette(m);
  graphdefaults();
}

// Which angles an arc covers: from `start` (0..360) over `sweep` degrees.
struct Sweep {
  double start = 0;
  double sweep = 360;
  bool Covers(double deg) const {
    if (sweep >= 360) return true;
    double d = deg - start;
    if (d < 0) d += 360;
    return d <= sweep + 1e-9 || d >= 360 - 1e-9;
  }
};

Sweep MakeSweep(int stangle, int endangle) {
  Sweep s;
  const long long diff = static_cast<long long>(endangle) - stangle;
  auto mod360 = [](long long a) { return ((a % 360) + 360) % 360; };
  s.start = static_cast<double>(mod360(stangle));
  if (diff != 0 && diff % 360 == 0) {
    s.sweep = 360;
  } else {
    long long e = mod360(endangle);
    if (e < s.start) e += 360;
    s.sweep = static_cast<double>(e) - s.start;
  }
  return s;
}

// Parametric angle of the offset (dx, dy) (screen y down) on the ellipse.
double AngleOf(long long dx, long long dy, long long rx, long long ry) {
  const double a = std::atan2(static_cast<double>(-dy) * static_cast<double>(std::max<long long>(rx, 1)),
                              static_cast<double>(dx) * static_cast<double>(std::max<long long>(ry, 1)));
  double deg = a * 180.0 / M_PI;
  if (deg < 0) deg += 360;
  return deg;
}

// Outline of an ellipse (or the part of it the sweep covers), centre and
// radii absolute; visits only rows and columns inside the clip rectangle.
template <class Plot>
void EllipseOutline(long long cx, long long cy, long long rx, long long ry, const Sweep& sweep, int margin,
                    Plot&& plot) {
  const raster::ClipRect c = Clip();
  rx = std::llabs(rx);
  ry = std::llabs(ry);
  auto visit_row = [&](long long dy, int sign) {
    long long from = 0, to = 0;
    raster::EllipseRowRun(rx, ry, dy, from, to);
    const long long py = cy + sign * dy;
    for (int side = -1; side <= 1; side += 2) {
      // Columns cx + side*x inside the clip (with margin) bound the run.
      long long lo = from, hi = to;
      if (side > 0) {
        lo = std::max(lo, c.left - margin - cx);
        hi = std::min(hi, c.right + margin - cx);
      } else {
        lo = std::max(lo, cx - c.right - margin);
        hi = std::min(hi, cx - c.left + margin);
      }
      for (long long x = lo; x <= hi; ++x) {
        const long long px = cx + side * x;
        if (!sweep.Covers(AngleOf(px - cx, py - cy, rx, ry))) continue;
        plot(px, py);
      }
    }
  };
  // Rows above the centre are cy - dy, below cy + dy; take the dy of each
  // that can reach the clip rectangle.
  const long long up_lo = std::max<long long>(0, cy - c.bottom - margin);
  const long long up_hi = std::min<long long>(ry, cy - c.top + margin);
  for (long long dy = up_lo; dy <= up_hi; ++dy) visit_row(dy, -1);
  const long long down_lo = std::max<long long>(1, c.top - margin - cy);
  const long long down_hi = std::min<long long>(ry, c.bottom + margin - cy);
  for (long long dy = down_lo; dy <= down_hi; ++dy) visit_row(dy, +1);
}

// Draws the outline of an ellipse arc in the drawing colour with the line
// thickness (a 3 x 3 pen for THICK_WIDTH), records getarccoords().
void DrawArc(long long cx, long long cy, int stangle, int endangle, long long rx, long long ry) {
  State& s = S();
  const raster::Surface surf = Surface();
  const raster::ClipRect c = Clip();
  const uint8_t color = MaskColor(s.color);
  const int margin = s.thickness == THICK_WIDTH ? 1 : 0;
  const Sweep sweep = MakeSweep(stangle, endangle);
  EllipseOutline(cx, cy, rx, ry, sweep, margin, [&](long long x, long long y) {
    if (margin == 0) {
      raster::PutPixel(surf, c, x, y, color);
      return;
    }
    for (long long dy = -1; dy <= 1; ++dy) {
      for (long long dx = -1; dx <= 1; ++dx) raster::PutPixel(surf, c, x + dx, y + dy, color);
    }
  });
  const double st = stangle * M_PI / 180.0;
  const double en = endangle * M_PI / 180.0;
  s.arc.x = static_cast<int>(cx - s.viewport.left);
  s.arc.y = static_cast<int>(cy - s.viewport.top);
  s.arc.xstart = s.arc.x + static_cast<int>(std::lround(std::llabs(rx) * std::cos(st)));
  s.arc.ystart = s.arc.y - static_cast<int>(std::lround(std::llabs(ry) * std::sin(st)));
  s.arc.xend = s.arc.x + static_cast<int>(std::lround(std::llabs(rx) * std::cos(en)));
  s.arc.yend = s.arc.y - static_cast<int>(std::lround(std::llabs(ry) * std::sin(en)));
}

// Fills the inside of an ellipse, or of the wedge a sweep covers.
void FillEllipse(long long cx, long long cy, long long rx, long long ry, const Sweep* sweep) {
  const raster::Surface surf = Surface();
  const raster::ClipRect c = Clip();
  const raster::Fill fill = FillStyle();
  rx = std::llabs(rx);
  ry = std::llabs(ry);
  const long long top = std::max<long long>(cy - ry, c.top);
  const long long bottom = std::min<long long>(cy + ry, c.bottom);
  for (long long y = top; y <= bottom; ++y) {
    const long long half = raster::EllipseHalfWidth(rx, ry, std::llabs(y - cy));
    if (!sweep) {
      raster::FillSpan(surf, c, y, cx - half, cx + half, fill);
      continue;
    }
    const long long x0 = std::max<long long>(cx - half, c.left);
    const long long x1 = std::min<long long>(cx + half, c.right);
    for (long long x = x0; x <= x1; ++x) {
      if (sweep->Covers(AngleOf(x - cx, y - cy, rx, ry)) || (x == cx && y == cy)) {
        surf.pixels[static_cast<size_t>(y) * surf.width + static_cast<size_t>(x)] = raster::PatternPixel(fill, x, y);
      }
    }
  }
}

int AspectRadius(int radius) {
  const State& s = S();
  return static_cast<int>(std::lround(static_cast<double>(radius) * s.xasp / std::max(1, s.yasp)));
}

}  // namespace

bool NotReady() {
  S().error = grNoInitGraph;
  return false;
}

raster::Surface Surface() {
  dospc::PC& pc = dospc::Machine();
  return raster::Surface{pc.Framebuffer(), pc.Width(), pc.Height()};
}

raster::ClipRect Clip() {
  const State& s = S();
  const dospc::PC& pc = dospc::Machine();
  if (s.viewport.clip) return {s.viewport.left, s.viewport.top, s.viewport.right, s.viewport.bottom};
  return {0, 0, pc.Width() - 1, pc.Height() - 1};
}

raster::Pen LinePen() {
  const State& s = S();
  return raster::Pen{MaskColor(s.color), s.pattern, s.write_mode == XOR_PUT};
}

raster::Fill FillStyle() {
  const State& s = S();
  raster::Fill fill;
  fill.color = MaskColor(s.fill_color);
  const uint8_t* rows = s.fill_style == USER_FILL ? s.user_fill : kFillPatterns[s.fill_style];
  std::memcpy(fill.rows, rows, 8);
  return fill;
}

namespace {

// Every line DrawLine() has no shortcut for: patterned, exclusive-or, thick
// or clipped.
[[gnu::noinline]] void DrawLineGeneral(long long x1, long long y1, long long x2, long long y2) {
  const State& s = S();
  const raster::Surface surf = Surface();
  const raster::ClipRect c = Clip();
  const raster::Pen pen = LinePen();
  x1 += s.viewport.left;
  x2 += s.viewport.left;
  y1 += s.viewport.top;
  y2 += s.viewport.top;
  if (s.thickness == THICK_WIDTH) {
    for (int offset = -1; offset <= 1; ++offset) raster::LineOffset(surf, c, x1, y1, x2, y2, pen, offset);
  } else {
    raster::Line(surf, c, x1, y1, x2, y2, pen);
  }
}

}  // namespace

void DrawLine(long long x1, long long y1, long long x2, long long y2) {
  const State& s = S();
  if (s.pattern != 0xFFFF || s.write_mode == XOR_PUT || s.thickness == THICK_WIDTH) {
    DrawLineGeneral(x1, y1, x2, y2);
    return;
  }
  // A solid thin line with both ends inside the clip, most of any drawing:
  // straight to the pixel loop.
  dospc::PC& pc = dospc::Machine();
  const bool clip = s.viewport.clip != 0;
  const long long left = clip ? s.viewport.left : 0;
  const long long top = clip ? s.viewport.top : 0;
  const long long right = clip ? s.viewport.right : pc.Width() - 1;
  const long long bottom = clip ? s.viewport.bottom : pc.Height() - 1;
  const long long ax1 = x1 + s.viewport.left;
  const long long ax2 = x2 + s.viewport.left;
  const long long ay1 = y1 + s.viewport.top;
  const long long ay2 = y2 + s.viewport.top;
  // Unsigned compares, combined without branches: whether a line is inside
  // is hard to predict.
  const auto in = [](long long v, long long lo, long long hi) -> unsigned {
    return static_cast<unsigned long long>(v) - static_cast<unsigned long long>(lo) <=
           static_cast<unsigned long long>(hi - lo);
  };
  if (!(in(ax1, left, right) & in(ax2, left, right) & in(ay1, top, bottom) & in(ay2, top, bottom))) {
    DrawLineGeneral(x1, y1, x2, y2);
    return;
  }
  raster::LineSolidInside(raster::Surface{pc.Framebuffer(), pc.Width(), pc.Height()}, static_cast<int>(ax1),
                          static_cast<int>(ay1), static_cast<int>(ax2), static_cast<int>(ay2), MaskColor(s.color));
}

}  // namespace internal

using internal::S;
using internal::State;

// ---- Start-up and modes ----

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  State& s = S();
  const internal::DriverInfo* driver = nullptr;
  int mode = *graphmode;
  int reported = *graphdriver;
  int error = grOk;
  const int requested = *graphdriver;
  const int users = static_cast<int>(s.user_drivers.size());
  if (requested == DETECT) {
    for (int k = 0; k < users && !driver; ++k) {
      const internal::UserDriver& u = s.user_drivers[k];
      if (!u.detect) continue;
      const int detected = u.detect();
      if (detected < 0) continue;
      driver = internal::UserDriverInfo(u);
      if (!driver) {
        error = grFileNotFound;
        break;
      }
      mode = detected;
      reported = 128 + internal::kUserDriverBase + k;
    }
    if (!driver && error == grOk) {
      driver = internal::BuiltIn(VGA);
      mode = VGAHI;
      reported = VGA;
    }
  } else if ((requested >= internal::kUserDriverNumber && requested < internal::kUserDriverNumber + users) ||
             (requested >= 128 + internal::kUserDriverBase && requested < 128 + internal::kUserDriverBase + users)) {
    const int k = requested >= 128 ? requested - 128 - internal::kUserDriverBase
                                   : requested - internal::kUserDriverNumber;
    driver = internal::UserDriverInfo(s.user_drivers[k]);
    if (!driver) error = grFileNotFound;
  } else if (requested == EGA64 || requested == EGAMONO || requested == ATT400 || requested == PC3270) {
    error = grNotDetected;
  } else {
    driver = internal::BuiltIn(requested);
    if (!driver) error = grInvalidDriver;
  }
  if (error == grOk && !internal::ModeOf(*driver, mode)) error = grInvalidMode;
  if (error != grOk) {
    s.error = error;
    *graphdriver = error;
    return;
  }
  internal::EnterMode(*driver, mode);
  s.initialised = true;
  s.driver_number = reported;
  s.error = grOk;
  *graphdriver = reported;
  *graphmode = mode;
}

void closegraph() {
  State& s = S();
  if (s.initialised && s.graphics_on) dospc::Machine().LeaveGraphics();
  s.initialised = false;
  s.graphics_on = false;
  // The next start-up installs its user drivers again; forgetting them
  // here keeps a later autodetection from finding a driver that the
  // program no longer asks for.
  s.user_drivers.clear();
}

int graphresult() {
  State& s = S();
  const int error = s.error;
  s.error = grOk;
  return error;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed (use initgraph)";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidDeviceNum: return "Invalid device number";
    case grInvalidVersion: return "Invalid version number";
    default: return "Graphics error";
  }
}

void detectgraph(int* graphdriver, int* graphmode) {
  *graphdriver = VGA;
  *graphmode = VGAHI;
}

int getgraphmode() {
  const State& s = S();
  if (!s.initialised || !s.graphics_on || !dospc::Machine().InGraphics()) return -1;
  return s.mode;
}

void setgraphmode(int mode) {
  State& s = S();
  if (!s.initialised || !s.driver) {
    s.error = grNoInitGraph;
    return;
  }
  if (!internal::ModeOf(*s.driver, mode)) {
    s.error = grInvalidMode;
    return;
  }
  internal::EnterMode(*s.driver, mode);
}

void restorecrtmode() {
  State& s = S();
  if (!s.initialised || !s.graphics_on) return;
  dospc::Machine().LeaveGraphics();
  s.graphics_on = false;
}

int getmaxmode() {
  const State& s = S();
  if (!s.driver) return grNoInitGraph;
  return s.driver->lo_mode + static_cast<int>(s.driver->modes.size()) - 1;
}

const char* getmodename(int mode_number) {
  const State& s = S();
  if (!s.driver) return "";
  const internal::ModeInfo* m = internal::ModeOf(*s.driver, mode_number);
  return m ? m->name : "INVALID MODE";
}

const char* getdrivername() {
  const State& s = S();
  return s.driver ? s.driver->name : "";
}

void getmoderange(int graphdriver, int* lomode, int* himode) {
  const State& s = S();
  const internal::DriverInfo* d = nullptr;
  if (graphdriver == CURRENT_DRIVER) {
    d = s.driver;
  } else if (graphdriver >= internal::kUserDriverNumber &&
             graphdriver < internal::kUserDriverNumber + static_cast<int>(s.user_drivers.size())) {
    d = internal::UserDriverInfo(s.user_drivers[graphdriver - internal::kUserDriverNumber]);
  } else {
    d = internal::BuiltIn(graphdriver);
  }
  if (!d) {
    *lomode = *himode = -1;
    S().error = grInvalidDriver;
    return;
  }
  *lomode = d->lo_mode;
  *himode = d->lo_mode + static_cast<int>(d->modes.size()) - 1;
}

void graphdefaults() {
  State& s = S();
  if (!s.driver) return;
  dospc::PC& pc = dospc::Machine();
  const internal::ModeInfo& m = *internal::ModeOf(*s.driver, s.mode);
  pc.ResetPalette();
  s.palette = s.default_palette;
  internal::ApplyPalette();
  s.viewport = viewporttype{0, 0, m.width - 1, m.height - 1, 1};
  s.cp_x = s.cp_y = 0;
  s.color = m.colors - 1;
  s.bkcolor = 0;
  s.line_style = SOLID_LINE;
  s.user_pattern = 0xFFFF;
  s.pattern = 0xFFFF;
  s.thickness = NORM_WIDTH;
  s.write_mode = COPY_PUT;
  s.fill_style = SOLID_FILL;
  s.fill_color = m.colors - 1;
  std::memset(s.user_fill, 0xFF, sizeof s.user_fill);
  s.font = DEFAULT_FONT;
  s.direction = HORIZ_DIR;
  s.char_size = 1;
  s.horiz = LEFT_TEXT;
  s.vert = TOP_TEXT;
  s.xasp = internal::AspectX(m);
  s.yasp = 10000;
  s.arc = arccoordstype{};
}

int installuserdriver(const char* name, int (*detect)()) {
  State& s = S();
  for (size_t k = 0; k < s.user_drivers.size(); ++k) {
    if (internal::SameName(s.user_drivers[k].name, name)) {
      s.user_drivers[k].detect = detect;
      return internal::kUserDriverNumber + static_cast<int>(k);
    }
  }
  if (static_cast<int>(s.user_drivers.size()) >= internal::kMaxUserDrivers) {
    s.error = grError;
    return grError;
  }
  s.user_drivers.push_back(internal::UserDriver{name, detect, false});
  return internal::kUserDriverNumber + static_cast<int>(s.user_drivers.size()) - 1;
}

int registerbgidriver(const BgiDriver& driver) {
  State& s = S();
  for (int i = 0; i < 6; ++i) {
    if (std::strcmp(internal::kDriverFiles[i], driver.name) == 0) return i;
  }
  for (size_t k = 0; k < s.user_drivers.size(); ++k) {
    if (internal::SameName(s.user_drivers[k].name, driver.name)) {
      s.user_drivers[k].registered = true;
      return internal::kUserDriverBase + static_cast<int>(k);
    }
  }
  s.error = grInvalidDriver;
  return grInvalidDriver;
}

// ---- Screen, colours, viewport ----

int getmaxx() { return internal::Ready() ? dospc::Machine().Width() - 1 : 0; }
int getmaxy() { return internal::Ready() ? dospc::Machine().Height() - 1 : 0; }
int getmaxcolor() { return internal::MaxColor(); }

void setcolor(int color) { S().color = internal::MaskColor(color); }
int getcolor() { return S().color; }

void setbkcolor(int color) {
  State& s = S();
  s.bkcolor = color;
  if (!internal::Ready()) return;
  dospc::PC& pc = dospc::Machine();
  const int colors = internal::MaxColor() + 1;
  if (colors == 256) {
    // Colour 0 always means black; any other shows as that DAC entry.
    const dospc::Rgb c = color == 0 ? dospc::Rgb{} : pc.Dac(color & 255);
    pc.SetDac(0, c.r, c.g, c.b);
    return;
  }
  signed char value = 0;
  if (colors == 16) {
    value = color == 0 ? 0 : s.palette.colors[color & 15];
  } else {
    value = internal::kEgaCodes[color & 15];  // CGA backgrounds are any of the 16 colours
  }
  s.palette.colors[0] = value;
  pc.SetPaletteRegister(0, static_cast<uint8_t>(value & 63));
}

int getbkcolor() { return S().bkcolor; }

void cleardevice() {
  if (!internal::Ready()) return;
  dospc::PC& pc = dospc::Machine();
  std::memset(pc.Framebuffer(), 0, static_cast<size_t>(pc.Width()) * pc.Height());
  S().cp_x = S().cp_y = 0;
  pc.Touch();
}

void clearviewport() {
  if (!internal::Ready()) return;
  State& s = S();
  raster::Fill empty;
  empty.color = 0;
  const raster::ClipRect whole{s.viewport.left, s.viewport.top, s.viewport.right, s.viewport.bottom};
  raster::FillRect(internal::Surface(), whole, whole.left, whole.top, whole.right, whole.bottom, empty);
  s.cp_x = s.cp_y = 0;
  dospc::Machine().Touch();
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  State& s = S();
  if (!internal::Ready()) return;
  const dospc::PC& pc = dospc::Machine();
  if (left < 0 || top < 0 || right >= pc.Width() || bottom >= pc.Height() || left > right || top > bottom) {
    s.error = grError;
    return;
  }
  s.viewport = viewporttype{left, top, right, bottom, clip};
  s.cp_x = s.cp_y = 0;
}

void getviewsettings(viewporttype* viewport) { *viewport = S().viewport; }

void getaspectratio(int* xasp, int* yasp) {
  *xasp = S().xasp;
  *yasp = S().yasp;
}

void setaspectratio(int xasp, int yasp) {
  S().xasp = xasp;
  S().yasp = yasp;
}

// ---- Pixels and lines ----

void putpixel(int x, int y, int color) {
  if (!internal::Ready()) return;
  const State& s = S();
  raster::PutPixel(internal::Surface(), internal::Clip(), static_cast<long long>(x) + s.viewport.left,
                   static_cast<long long>(y) + s.viewport.top, internal::MaskColor(color));
  dospc::Machine().Touch();
}

unsigned getpixel(int x, int y) {
  if (!internal::Ready()) return 0;
  const State& s = S();
  const dospc::PC& pc = dospc::Machine();
  const long long ax = static_cast<long long>(x) + s.viewport.left;
  const long long ay = static_cast<long long>(y) + s.viewport.top;
  if (ax < 0 || ay < 0 || ax >= pc.Width() || ay >= pc.Height()) return 0;
  return pc.Framebuffer()[static_cast<size_t>(ay) * pc.Width() + static_cast<size_t>(ax)];
}

void line(int x1, int y1, int x2, int y2) {
  if (!internal::Ready()) return;
  internal::DrawLine(x1, y1, x2, y2);
  dospc::Machine().Touch();
}

void lineto(int x, int y) {
  State& s = S();
  if (internal::Ready()) {
    internal::DrawLine(s.cp_x, s.cp_y, x, y);
    dospc::Machine().Touch();
  }
  s.cp_x = x;
  s.cp_y = y;
}

void linerel(int dx, int dy) { lineto(S().cp_x + dx, S().cp_y + dy); }

void moveto(int x, int y) {
  S().cp_x = x;
  S().cp_y = y;
}

void moverel(int dx, int dy) {
  S().cp_x += dx;
  S().cp_y += dy;
}

int getx() { return S().cp_x; }
int gety() { return S().cp_y; }

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  State& s = S();
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    s.error = grError;
    return;
  }
  s.line_style = linestyle;
  s.user_pattern = upattern & 0xFFFF;
  s.pattern = linestyle == USERBIT_LINE ? static_cast<uint16_t>(upattern) : internal::kLinePatterns[linestyle];
  s.thickness = thickness;
}

void getlinesettings(linesettingstype* lineinfo) {
  const State& s = S();
  lineinfo->linestyle = s.line_style;
  lineinfo->upattern = s.line_style == USERBIT_LINE ? s.user_pattern : s.pattern;
  lineinfo->thickness = s.thickness;
}

void setwritemode(int mode) {
  if (mode == COPY_PUT || mode == XOR_PUT) S().write_mode = mode;
}

void rectangle(int left, int top, int right, int bottom) {
  if (!internal::Ready()) return;
  internal::DrawLine(left, top, right, top);
  internal::DrawLine(right, top, right, bottom);
  internal::DrawLine(right, bottom, left, bottom);
  internal::DrawLine(left, bottom, left, top);
  dospc::Machine().Touch();
}

void drawpoly(int numpoints, const int* polypoints) {
  if (!internal::Ready()) return;
  for (int i = 0; i + 1 < numpoints; ++i) {
    internal::DrawLine(polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * i + 2], polypoints[2 * i + 3]);
  }
  dospc::Machine().Touch();
}

// ---- Filled shapes ----

void setfillstyle(int pattern, int color) {
  State& s = S();
  if (pattern < EMPTY_FILL || pattern >= USER_FILL) {
    s.error = grError;
    return;
  }
  s.fill_style = pattern;
  s.fill_color = internal::MaskColor(color);
}

void setfillpattern(const char* upattern, int color) {
  State& s = S();
  std::memcpy(s.user_fill, upattern, 8);
  s.fill_style = USER_FILL;
  s.fill_color = internal::MaskColor(color);
}

void getfillpattern(char* pattern) { std::memcpy(pattern, S().user_fill, 8); }

void getfillsettings(fillsettingstype* fillinfo) {
  fillinfo->pattern = S().fill_style;
  fillinfo->color = S().fill_color;
}

void bar(int left, int top, int right, int bottom) {
  if (!internal::Ready()) return;
  const State& s = S();
  raster::FillRect(internal::Surface(), internal::Clip(), static_cast<long long>(left) + s.viewport.left,
                   static_cast<long long>(top) + s.viewport.top, static_cast<long long>(right) + s.viewport.left,
                   static_cast<long long>(bottom) + s.viewport.top, internal::FillStyle());
  dospc::Machine().Touch();
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
  if (!internal::Ready()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  bar(left, top, right, bottom);
  rectangle(left, top, right, bottom);
  if (depth != 0) {
    internal::DrawLine(right, bottom, right + depth, bottom - depth);
    internal::DrawLine(right + depth, bottom - depth, right + depth, top - depth);
    if (topflag) {
      internal::DrawLine(right, top, right + depth, top - depth);
      internal::DrawLine(left, top, left + depth, top - depth);
      internal::DrawLine(left + depth, top - depth, right + depth, top - depth);
    }
  }
  dospc::Machine().Touch();
}

void fillpoly(int numpoints, const int* polypoints) {
  if (!internal::Ready() || numpoints < 1) return;
  const State& s = S();
  thread_local std::vector<raster::Point> points;
  points.resize(static_cast<size_t>(numpoints));
  for (int i = 0; i < numpoints; ++i) {
    points[i] = {static_cast<long long>(polypoints[2 * i]) + s.viewport.left,
                 static_cast<long long>(polypoints[2 * i + 1]) + s.viewport.top};
  }
  const raster::Fill fill = internal::FillStyle();
  const raster::Pen pen = internal::LinePen();
  // A solid outline in the solid fill's colour covers the fill's own edge
  // pixels exactly (both walk the same lines).
  const bool outline_covers_edges = s.thickness == NORM_WIDTH && pen.pattern == 0xFFFF && !pen.xor_mode &&
                                    s.fill_style == SOLID_FILL && fill.color == pen.color && numpoints > 1;
  raster::FillPolygon(internal::Surface(), internal::Clip(), points, fill, outline_covers_edges);
  for (int i = 0; i + 1 < numpoints; ++i) {
    internal::DrawLine(polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * i + 2], polypoints[2 * i + 3]);
  }
  const int last = 2 * (numpoints - 1);
  if (numpoints > 1 && (polypoints[0] != polypoints[last] || polypoints[1] != polypoints[last + 1])) {
    internal::DrawLine(polypoints[last], polypoints[last + 1], polypoints[0], polypoints[1]);
  }
  dospc::Machine().Touch();
}

// ---- Circles and arcs ----

void circle(int x, int y, int radius) { arc(x, y, 0, 360, radius); }

void arc(int x, int y, int stangle, int endangle, int radius) {
  ellipse(x, y, stangle, endangle, radius, internal::AspectRadius(radius));
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  if (!internal::Ready()) return;
  const State& s = S();
  internal::DrawArc(static_cast<long long>(x) + s.viewport.left, static_cast<long long>(y) + s.viewport.top,
                    stangle, endangle, xradius, yradius);
  dospc::Machine().Touch();
}

void fillellipse(int x, int y, int xradius, int yradius) {
  if (!internal::Ready()) return;
  const State& s = S();
  const long long cx = static_cast<long long>(x) + s.viewport.left;
  const long long cy = static_cast<long long>(y) + s.viewport.top;
  internal::FillEllipse(cx, cy, xradius, yradius, nullptr);
  internal::DrawArc(cx, cy, 0, 360, xradius, yradius);
  dospc::Machine().Touch();
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  sector(x, y, stangle, endangle, radius, internal::AspectRadius(radius));
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  if (!internal::Ready()) return;
  State& s = S();
  const long long cx = static_cast<long long>(x) + s.viewport.left;
  const long long cy = static_cast<long long>(y) + s.viewport.top;
  const internal::Sweep sweep = internal::MakeSweep(stangle, endangle);
  internal::FillEllipse(cx, cy, xradius, yradius, &sweep);
  internal::DrawArc(cx, cy, stangle, endangle, xradius, yradius);
  // The two radii, solid whatever the line style.
  const int saved_write = s.write_mode;
  const uint16_t saved_pattern = s.pattern;
  s.write_mode = COPY_PUT;
  s.pattern = 0xFFFF;
  internal::DrawLine(s.arc.x, s.arc.y, s.arc.xstart, s.arc.ystart);
  internal::DrawLine(s.arc.x, s.arc.y, s.arc.xend, s.arc.yend);
  s.write_mode = saved_write;
  s.pattern = saved_pattern;
  dospc::Machine().Touch();
}

void getarccoords(arccoordstype* arccoords) { *arccoords = S().arc; }

// ---- Palette ----

void setpalette(int colornum, int color) {
  State& s = S();
  if (!internal::Ready()) return;
  if (internal::MaxColor() == 255 || colornum < 0 || colornum >= s.palette.size) {
    s.error = grError;
    return;
  }
  s.palette.colors[colornum] = static_cast<signed char>(color & 63);
  dospc::Machine().SetPaletteRegister(colornum, static_cast<uint8_t>(color & 63));
}

void setallpalette(const palettetype* palette) {
  State& s = S();
  if (!internal::Ready()) return;
  if (internal::MaxColor() == 255) {
    s.error = grError;
    return;
  }
  const int n = std::min<int>(palette->size, s.palette.size);
  for (int i = 0; i < n; ++i) {
    if (palette->colors[i] != -1) setpalette(i, palette->colors[i]);
  }
}

void getpalette(palettetype* palette) { *palette = S().palette; }

palettetype* getdefaultpalette() { return &S().default_palette; }

int getpalettesize() { return internal::MaxColor() == 255 ? 256 : S().palette.size; }

void setrgbpalette(int colornum, int red, int green, int blue) {
  State& s = S();
  if (!internal::Ready()) return;
  if (!s.driver->has_dac) {
    s.error = grError;
    return;
  }
  dospc::Machine().SetDac(colornum & 255, static_cast<uint8_t>((red & 0xFF) >> 2),
                          static_cast<uint8_t>((green & 0xFF) >> 2), static_cast<uint8_t>((blue & 0xFF) >> 2));
}

}  // namespace bgi
