// GMOUSE: the mouse in graphics-screen pixels, the software pointer of the
// Super VGA modes, and the two rubber bands of the pan and zoom viewers.
//
// Every mouse service is one call of the mouse driver (interrupt 0x33 of
// the PC stand-in). In a 320-pixel-wide mode the driver counts 640 across:
// x values are doubled on the way to it and halved on the way back.
// The rubber bands draw with exclusive-or in the highest colour number, so
// drawing a shape twice removes it.
#pragma once

#include "common/screen/graphdrv.h"
#include "platform/pc/pc.h"

// The slide program carries the full GMOUSE; the plot program an older copy
// that asks getmaxx() each time instead of keeping MaxX, does not set the
// range in initgmouse() and has no software pointer (InstallMouseHandler,
// GMouseHandler, stopgmouse do nothing there). Set before initgmouse().
enum class GMouseProfile { kSlide, kPlot };
void SetGMouseProfile(GMouseProfile profile);

// Passes the four values as AX, BX, CX, DX to the mouse driver and returns
// the four registers (16-bit, sign-extended); the result is the new AX.
int gmouse(int* ax, int* bx, int* cx, int* dx);
// Function 0; true when a mouse driver is installed.
int resetgmouse();
// Reset, a BIOS video-mode fix for graphics modes numbered 0, the software
// pointer for the Super VGA driver, the range of the whole screen, pointer
// shown. 1 when a mouse is present, 0 otherwise.
int initgmouse();
void gmouserange(int x1, int y1, int x2, int y2);
void movegmouse(int x, int y);
void hidegmouse();
void showgmouse();
void getgmousecoords(int* x, int* y);
void getgmousemovement(int* dx, int* dy);
// function 5 (presses) or 6 (releases) since the last query; button 0 left,
// 1 right, 2 either (left asked first). True when the count is not 0.
int testgmousebutton(int function, int button);
int gmousebuttonpressed(int button);
int gmousebuttonreleased(int button);
// True when the button was released; when it was pressed, waits for the
// release first.
int getgmouseinput(int button);
void waitforgmouseinput(int button);

// The driver's event handler for pointer moves and button releases (event
// mask 21). The original took a far address; here a function.
using GMouseHandlerFn = void (*)(const dospc::MouseEvent& event);
void InstallMouseHandler(GMouseHandlerFn handler);
// Moves the software pointer with the mouse (Super VGA driver).
void GMouseHandler(const dospc::MouseEvent& event);
// With the Super VGA driver: resets the mouse driver, removing the handler.
void stopgmouse();

// Zoom-window rubber band (a rectangle from the anchor).
void InitPickWindow(int x, int y);
void UpdatePickWindow(int x, int y);
void CancelPickWindow();  // leaves the mouse pointer hidden
// Pan-line rubber band (a line from the anchor, which a cross marks).
void InitPanLine(int x, int y);
void UpdatePanLine(int x, int y);
void CancelPanLine();  // leaves the mouse pointer hidden
