#include "common/screen/gmouse.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/bgi/graphics.h"

using namespace bgi;

namespace {

constexpr int kSvgaDriver = 134;
// Events of the software pointer's handler: moved, left and right released.
constexpr uint16_t kPointerEvents = dospc::kMouseMoved | dospc::kMouseLeftReleased | dospc::kMouseRightReleased;

struct GMouseState {
  GMouseProfile profile = GMouseProfile::kSlide;
  int max_x = 0;  // MaxX: getmaxx() at initgmouse (slide program)
  uint8_t* cursor = nullptr;  // _cursor: 9 x 9 image of the software pointer
  bool cursor_on = false;     // _cursoron
  int old_mx = 0;             // OldMX, OldMY: where the pointer is drawn
  int old_my = 0;
  int anchor_x = 0;
  int anchor_y = 0;
  int prev_x = -1;  // previous end point of the rubber band, (-1, -1) for none
  int prev_y = -1;
};

GMouseState& G() {
  static GMouseState state;
  return state;
}

bool Slide() { return G().profile == GMouseProfile::kSlide; }

int ScreenMaxX() { return Slide() ? G().max_x : getmaxx(); }

// A 320-pixel-wide mode, where the driver's x runs twice as far.
bool Doubled() { return ScreenMaxX() == 319; }

bool SoftwarePointer() { return Slide() && GraphDriver == kSvgaDriver; }

int Call(int function, int bx = 0, int cx = 0, int dx = 0) {
  int ax = function;
  gmouse(&ax, &bx, &cx, &dx);
  return ax;
}

void ToggleCursor(bool on) {
  GMouseState& g = G();
  if (on == g.cursor_on || !g.cursor) return;
  if (on) {
    int x = 0, y = 0;
    getgmousecoords(&x, &y);
    g.old_mx = x;
    g.old_my = y;
    putimage(x, y, g.cursor, XOR_PUT);
    g.cursor_on = true;
  } else {
    putimage(g.old_mx, g.old_my, g.cursor, XOR_PUT);
    g.cursor_on = false;
  }
}

// Builds the software pointer: an arrow pointing up and to the left in
// colour 7 on colour 0, drawn in the corner of the screen and taken as an
// image, the corner then put back.
bool InitEmulatedCursor() {
  GMouseState& g = G();
  const unsigned size = imagesize(0, 0, 8, 8);
  delete[] g.cursor;
  g.cursor = new (std::nothrow) uint8_t[size];
  uint8_t* saved = new (std::nothrow) uint8_t[size];
  if (!g.cursor || !saved) {
    delete[] g.cursor;
    delete[] saved;
    g.cursor = nullptr;
    closegraph();
    std::printf("Not enough memory for mouse emulation.\n");
    std::fflush(stdout);
    return false;
  }
  getimage(0, 0, 8, 8, saved);
  setfillstyle(SOLID_FILL, 0);
  bar(0, 0, 8, 8);
  setcolor(7);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  line(1, 1, 7, 7);
  line(2, 1, 7, 6);
  line(1, 2, 6, 7);
  line(2, 1, 2, 5);
  line(1, 1, 1, 5);
  line(1, 1, 5, 1);
  line(1, 2, 5, 2);
  getimage(0, 0, 8, 8, g.cursor);
  putimage(0, 0, saved, COPY_PUT);
  delete[] saved;
  InstallMouseHandler(GMouseHandler);
  return true;
}

void SetBandDrawing() {
  setwritemode(XOR_PUT);
  setcolor(getmaxcolor());
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void DrawBox(int x1, int y1, int x2, int y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x1, y1, x1, y2);
  line(x1, y2, x2, y2);
}

void DrawCross(int x, int y) {
  line(x - 4, y, x + 5, y);
  line(x, y - 4, x, y + 5);
}

bool BandDrawn() { return G().prev_x != -1 || G().prev_y != -1; }

}  // namespace

void SetGMouseProfile(GMouseProfile profile) { G().profile = profile; }

int gmouse(int* ax, int* bx, int* cx, int* dx) {
  dospc::MouseRegs r;
  r.ax = static_cast<uint16_t>(*ax);
  r.bx = static_cast<uint16_t>(*bx);
  r.cx = static_cast<uint16_t>(*cx);
  r.dx = static_cast<uint16_t>(*dx);
  dospc::Machine().MouseInt(r);
  *ax = static_cast<int16_t>(r.ax);
  *bx = static_cast<int16_t>(r.bx);
  *cx = static_cast<int16_t>(r.cx);
  *dx = static_cast<int16_t>(r.dx);
  return *ax;
}

int resetgmouse() { return Call(0) != 0; }

int initgmouse() {
  if (!resetgmouse()) return 0;
  if (getgraphmode() == 0) {
    // Makes the driver use graphics coordinates on adapters (Hercules)
    // whose graphics mode is their mode 0.
    dospc::Machine().SetBiosVideoMode(6);
    resetgmouse();
  }
  if (Slide()) {
    if (GraphDriver == kSvgaDriver && !InitEmulatedCursor()) return 0;
    G().max_x = getmaxx();
    gmouserange(0, 0, getmaxx(), getmaxy());
  }
  showgmouse();
  return 1;
}

void gmouserange(int x1, int y1, int x2, int y2) {
  Call(7, 0, x1, Doubled() ? x2 * 2 : x2);
  Call(8, 0, y1, y2);
}

void movegmouse(int x, int y) { Call(4, 0, Doubled() ? x * 2 : x, y); }

void hidegmouse() {
  Call(2);
  if (SoftwarePointer()) ToggleCursor(false);
}

void showgmouse() {
  Call(1);
  if (SoftwarePointer()) ToggleCursor(true);
}

void getgmousecoords(int* x, int* y) {
  int ax = 3, bx = 0, cx = 0, dx = 0;
  gmouse(&ax, &bx, &cx, &dx);
  *x = Doubled() ? cx / 2 : cx;
  *y = dx;
}

void getgmousemovement(int* dx, int* dy) {
  int ax = 11, bx = 0, cx = 0, d = 0;
  gmouse(&ax, &bx, &cx, &d);
  *dx = Doubled() ? cx / 2 : cx;
  *dy = d;
}

int testgmousebutton(int function, int button) {
  if (button == 2) return testgmousebutton(function, 0) || testgmousebutton(function, 1);
  int ax = function, bx = button, cx = 0, dx = 0;
  gmouse(&ax, &bx, &cx, &dx);
  return bx != 0;
}

int gmousebuttonpressed(int button) { return testgmousebutton(5, button); }

int gmousebuttonreleased(int button) { return testgmousebutton(6, button); }

int getgmouseinput(int button) {
  if (gmousebuttonpressed(button)) {
    while (!gmousebuttonreleased(button)) dospc::Machine().Idle();
    return 1;
  }
  return gmousebuttonreleased(button);
}

void waitforgmouseinput(int button) {
  while (!getgmouseinput(button)) dospc::Machine().Idle();
}

void InstallMouseHandler(GMouseHandlerFn handler) {
  if (!Slide()) return;
  dospc::Machine().SetMouseHandler(kPointerEvents, [handler](const dospc::MouseEvent& e) { handler(e); });
}

void GMouseHandler(const dospc::MouseEvent& event) {
  GMouseState& g = G();
  if (!Slide()) return;
  const int x = Doubled() ? event.x / 2 : event.x;
  const int y = event.y;
  if (!g.cursor_on || !g.cursor || (x == g.old_mx && y == g.old_my)) return;
  putimage(g.old_mx, g.old_my, g.cursor, XOR_PUT);
  putimage(x, y, g.cursor, XOR_PUT);
  g.old_mx = x;
  g.old_my = y;
}

void stopgmouse() {
  if (SoftwarePointer()) resetgmouse();
}

void InitPickWindow(int x, int y) {
  GMouseState& g = G();
  g.prev_x = g.prev_y = -1;
  SetBandDrawing();
  g.anchor_x = x;
  g.anchor_y = y;
}

void UpdatePickWindow(int x, int y) {
  GMouseState& g = G();
  if (x == g.prev_x && y == g.prev_y) return;
  hidegmouse();
  if (BandDrawn()) DrawBox(g.anchor_x, g.anchor_y, g.prev_x, g.prev_y);
  DrawBox(g.anchor_x, g.anchor_y, x, y);
  showgmouse();
  g.prev_x = x;
  g.prev_y = y;
}

void CancelPickWindow() {
  GMouseState& g = G();
  hidegmouse();
  if (BandDrawn()) DrawBox(g.anchor_x, g.anchor_y, g.prev_x, g.prev_y);
  setwritemode(COPY_PUT);
  g.prev_x = g.prev_y = -1;
}

void InitPanLine(int x, int y) {
  GMouseState& g = G();
  SetBandDrawing();
  DrawCross(x, y);
  g.anchor_x = x;
  g.anchor_y = y;
}

void UpdatePanLine(int x, int y) {
  GMouseState& g = G();
  if (x == g.prev_x && y == g.prev_y) return;
  hidegmouse();
  if (BandDrawn()) line(g.anchor_x, g.anchor_y, g.prev_x, g.prev_y);
  line(g.anchor_x, g.anchor_y, x, y);
  showgmouse();
  g.prev_x = x;
  g.prev_y = y;
}

void CancelPanLine() {
  GMouseState& g = G();
  hidegmouse();
  if (BandDrawn()) line(g.anchor_x, g.anchor_y, g.prev_x, g.prev_y);
  DrawCross(g.anchor_x, g.anchor_y);
  setwritemode(COPY_PUT);
  g.prev_x = g.prev_y = -1;
}
