// The BGI library's state, shared by its source files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/bgi/raster.h"
#include "platform/pc/pc.h"

namespace bgi::internal {

struct ModeInfo {
  int width;
  int height;
  int colors;
  uint8_t bios_mode;
  const char* name;  // getmodename()
  int cga_palette;   // 0..3 for the four-colour CGA palettes, -1 otherwise
};

struct DriverInfo {
  int number;          // as initgraph() reports it for a built-in driver
  const char* name;    // getdrivername()
  int lo_mode;
  std::vector<ModeInfo> modes;  // modes lo_mode, lo_mode + 1, ...
  bool has_dac;        // setrgbpalette works
  bool driver_pointer; // the mouse driver can draw its pointer
};

struct UserDriver {
  std::string name;
  int (*detect)() = nullptr;
  bool registered = false;
};

struct State {
  bool initialised = false;  // initgraph() succeeded and closegraph() has not run
  bool graphics_on = false;  // false after restorecrtmode()
  dospc::PC* pc = nullptr;   // the PC the mode was set on
  int max_color = 15;        // of the mode (colours are powers of two)
  int error = grOk;
  const DriverInfo* driver = nullptr;
  int driver_number = 0;  // as reported
  int mode = 0;
  std::vector<UserDriver> user_drivers;

  int color = 15;
  int bkcolor = 0;
  int line_style = SOLID_LINE;
  unsigned user_pattern = 0xFFFF;
  uint16_t pattern = 0xFFFF;
  int thickness = NORM_WIDTH;
  int write_mode = COPY_PUT;
  int fill_style = SOLID_FILL;
  int fill_color = 15;
  uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  viewporttype viewport{0, 0, 0, 0, 1};
  int cp_x = 0;
  int cp_y = 0;
  int font = DEFAULT_FONT;
  int direction = HORIZ_DIR;
  int char_size = 1;
  int horiz = LEFT_TEXT;
  int vert = TOP_TEXT;
  int xasp = 10000;
  int yasp = 10000;
  arccoordstype arc{};
  palettetype palette{};
  palettetype default_palette{};
};

inline State state;
inline State& S() { return state; }

// Records grNoInitGraph; false.
bool NotReady();
// True when drawing can go ahead; otherwise records grNoInitGraph.
inline bool Ready() {
  const State& s = S();
  if (s.initialised && s.graphics_on && s.pc == &dospc::Machine() && s.pc->InGraphics()) return true;
  return NotReady();
}
inline int MaxColor() { return S().max_color; }
inline uint8_t MaskColor(int color) { return static_cast<uint8_t>(color & S().max_color); }
raster::Surface Surface();
// The rectangle drawing is clipped to: the viewport when clipping is on,
// else the screen (absolute coordinates).
raster::ClipRect Clip();
raster::Pen LinePen();
raster::Fill FillStyle();
// A line in viewport coordinates with the current style, width and
// write mode.
void DrawLine(long long x1, long long y1, long long x2, long long y2);

}  // namespace bgi::internal
