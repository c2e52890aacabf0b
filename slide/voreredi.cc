// Option g: pan and zoom over a slide with keys, a zoom window and a pan line.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/core/filenames.h"
#include "common/screen/gmouse.h"
#include "common/screen/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/error.h"
#include "slide/grphhelp.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/printscr.h"
#include "slide/program.h"
#include "slide/showsld.h"
#include "slide/startgr.h"

namespace slide {
namespace {

constexpr int kF1 = -0x3B, kHome = -0x47, kUp = -0x48, kPgUp = -0x49, kLeft = -0x4B, kRight = -0x4D,
              kEnd = -0x4F, kDown = -0x50, kPgDn = -0x51, kIns = -0x52, kDel = -0x53;
constexpr int kEscape = 27;

// The offsets are 16-bit: a view panned or zoomed past their range stops at
// its edge instead of wrapping round.
std::int16_t Offset(double v) {
  v = std::trunc(v);
  return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

struct Viewer {
  std::FILE* stream;
  long long start;
  long long size;
  std::string title;
  int bare_name;

  void Redraw() {
    std::fseek(stream, static_cast<long>(start), SEEK_SET);
    bgi::cleardevice();
    Show_slide(stream, "5", title, bare_name, size);
  }

  // Applies a key; false when the key leaves the viewer.
  bool Key(int key) {
    const double W = bgi::getmaxx() + 1, H = bgi::getmaxy() + 1;
    const double m = Zoom_mult;
    switch (key) {
      case '+':
        Zoom_xoff = Offset(W * (0.5 * m) + Zoom_xoff);
        Zoom_yoff = Offset(H * (0.5 * m) + Zoom_yoff);
        Zoom_mult = m * 2;
        break;
      case '-':
        Zoom_xoff = Offset(Zoom_xoff - W * (0.25 * m));
        Zoom_yoff = Offset(Zoom_yoff - H * (0.25 * m));
        Zoom_mult = m * 0.5;
        break;
      case kLeft: Zoom_xoff = Offset(Zoom_xoff - W * 0.5); break;
      case kRight: Zoom_xoff = Offset(Zoom_xoff + W * 0.5); break;
      case kUp: Zoom_yoff = Offset(Zoom_yoff + H * 0.5); break;
      case kDown: Zoom_yoff = Offset(Zoom_yoff - H * 0.5); break;
      case kHome:
        Zoom_xoff = 0;
        Zoom_yoff = Offset(H * (m - 1));
        break;
      case kEnd: Zoom_xoff = Zoom_yoff = 0; break;
      case kPgUp:
        Zoom_yoff = Offset(H * (m - 1));
        Zoom_xoff = Offset(W * (m - 1));
        break;
      case kPgDn:
        Zoom_xoff = Offset(W * (m - 1));
        Zoom_yoff = 0;
        break;
      case kIns:
        Zoom_yoff = Offset(H * (m - 1) * 0.5);
        Zoom_xoff = Offset(W * (m - 1) * 0.5);
        break;
      case kDel:
        Zoom_xoff = Zoom_yoff = 0;
        Zoom_mult = 1;
        break;
      case '*': PrintScreen(); return true;
      case kF1: Graphics_Help(1); return true;
      case kEscape: return true;
      default: return false;
    }
    Redraw();
    return true;
  }

  // A rubber band from the pointer; the second click ends it. Returns the
  // key that ended it instead, or 0.
  int MouseAction(bool zoom_window) {
    dospc::PC& pc = dospc::Machine();
    int ax, ay;
    getgmousecoords(&ax, &ay);
    zoom_window ? InitPickWindow(ax, ay) : InitPanLine(ax, ay);
    showgmouse();
    int key = 0;
    for (;;) {
      int x, y;
      getgmousecoords(&x, &y);
      zoom_window ? UpdatePickWindow(x, y) : UpdatePanLine(x, y);
      if (pc.KeyWaiting()) {
        key = Get_One_Char();
        break;
      }
      if (gmousebuttonreleased(2)) break;
      pc.Idle();
    }
    zoom_window ? CancelPickWindow() : CancelPanLine();
    if (key != 0) return key;
    int ex, ey;
    getgmousecoords(&ex, &ey);
    double m = Zoom_mult;
    Zoom_xoff = Offset(Zoom_xoff / m);
    Zoom_yoff = Offset(Zoom_yoff / m);
    if (zoom_window) {
      if (ax != ex && ay != ey) {
        Zoom_xoff = Offset(Zoom_xoff + std::min(ax, ex) / m);
        Zoom_yoff = Offset(Zoom_yoff + std::min(ay, ey) / m);
        const double rx = static_cast<double>(bgi::getmaxx()) / std::abs(ax - ex);
        const double ry = static_cast<double>(bgi::getmaxy()) / std::abs(ay - ey);
        Zoom_mult = m * (rx <= ry ? rx : ry);
      }
    } else {
      Zoom_xoff = Offset(Zoom_xoff - (ex - ax) / m);
      Zoom_yoff = Offset(Zoom_yoff - (ey - ay) / m);
    }
    Zoom_xoff = Offset(Zoom_xoff * Zoom_mult);
    Zoom_yoff = Offset(Zoom_yoff * Zoom_mult);
    Redraw();
    return 0;
  }
};

}  // namespace

void Gyro_view() {
  if (prog.argc() < 3 || prog.argc() > 6) Error_and_out(kErrArgCount);
  dos::File file;
  Viewer v{};
  v.size = -1;
  if (prog.LibraryCase) {
    const std::string slidelib = Makefname(prog.arg(2), ".SLB");
    file = OpenOrFail(slidelib, kErrOpenLibrary);
    const Catalog catalog = ReadCatalog(file.get(), slidelib, kErrOpenLibrary);
    const std::string wanted = RawName(prog.arg(3));
    size_t index = 0;
    while (index < catalog.entries.size() && catalog.entries[index].name != wanted) ++index;
    if (index == catalog.entries.size()) Error_and_out(kErrNotInLibraryView, prog.arg(3));
    const SlideExtent& e = catalog.entries[index];
    v.start = static_cast<long long>(e.start);
    v.size = static_cast<long long>(e.size);
    v.title = slidelib + ":" + e.name + "(" + std::to_string(index + 1) + ")";
    v.bare_name = 0;
  } else {
    file = OpenOrFail(Makefname(prog.arg(2), ".SLD"), kErrOpenSlide);
    v.start = 0;
    v.title = RawName(prog.arg(2));
    v.bare_name = 1;
  }
  v.stream = file.get();
  Start_graphics();
  SetGMouseProfile(GMouseProfile::kSlide);
  Gmouse_Present = initgmouse();
  movegmouse(0, 0);
  hidegmouse();
  std::fseek(v.stream, static_cast<long>(v.start), SEEK_SET);
  Show_slide(v.stream, "-", v.title, v.bare_name, v.size);

  dospc::PC& pc = dospc::Machine();
  for (;;) {
    pc.FlushKeys();
    int key = 0;
    if (Gmouse_Present) {
      showgmouse();
      int button = -1;
      for (;;) {
        if (pc.KeyWaiting()) break;
        if (gmousebuttonreleased(0)) {
          button = 0;
          break;
        }
        if (gmousebuttonreleased(1)) {
          button = 1;
          break;
        }
        pc.Idle();
      }
      hidegmouse();
      if (button >= 0) {
        key = v.MouseAction(button == 0);
        if (key == 0) continue;
      }
    }
    if (key == 0) key = Get_One_Char();
    if (!v.Key(key)) break;
  }
  bgi::closegraph();
  stopgmouse();
}

}  // namespace slide
