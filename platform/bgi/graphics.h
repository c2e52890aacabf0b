// The BGI graphics library calls, with their Borland meaning, drawing into
// the PC's framebuffer (platform/pc/pc.h). Callers write
// `using namespace bgi;` and call them as the original programs did.
//
// Where this library differs from the DOS one, on purpose:
// - There is no 64 KB limit on images: imagesize() returns the true size
//   (never 0xFFFF, the old "too big" mark) and getimage() stores one byte
//   per pixel after a 4-byte header (width and height, 16-bit each).
// - getgraphmode() returns -1 once graphics mode has been left
//   (closegraph, restorecrtmode), so that callers can tell.
// - Drivers are built in: registerbgidriver() only records the call, and
//   the driver path of initgraph() is ignored. Only the 8 x 8 default font
//   exists; asking for a stroked font sets grFontNotFound and keeps it.
// - Coordinates are `int`; any values are safe (clipping is exact).
//
// Display types of the programs: DETECT gives VGA, VGAHI (640 x 480, 16
// colours); IBM8514 modes IBM8514LO and IBM8514HI give 640 x 480 and
// 1024 x 768 with 256 colours; the Super VGA user driver (svga256.h) gives
// 256 colours with a settable DAC and, found by autodetection, reports
// driver number 134.
#pragma once

#include <cstdint>

namespace bgi {

enum graphics_drivers {
  CURRENT_DRIVER = -1,
  DETECT = 0,
  CGA = 1,
  MCGA = 2,
  EGA = 3,
  EGA64 = 4,
  EGAMONO = 5,
  IBM8514 = 6,
  HERCMONO = 7,
  ATT400 = 8,
  VGA = 9,
  PC3270 = 10,
};

enum graphics_modes {
  CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHI = 4,
  MCGAC0 = 0, MCGAC1 = 1, MCGAC2 = 2, MCGAC3 = 3, MCGAMED = 4, MCGAHI = 5,
  EGALO = 0, EGAHI = 1,
  EGA64LO = 0, EGA64HI = 1,
  EGAMONOHI = 3,
  HERCMONOHI = 0,
  ATT400C0 = 0, ATT400C1 = 1, ATT400C2 = 2, ATT400C3 = 3, ATT400MED = 4, ATT400HI = 5,
  VGALO = 0, VGAMED = 1, VGAHI = 2,
  PC3270HI = 0,
  IBM8514LO = 0, IBM8514HI = 1,
};

enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidDeviceNum = -15,
  grInvalidVersion = -18,
};

enum COLORS {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE,
};

// Palette register values of the 16 EGA/VGA colours (setpalette).
enum EGA_COLORS {
  EGA_BLACK = 0, EGA_BLUE = 1, EGA_GREEN = 2, EGA_CYAN = 3, EGA_RED = 4, EGA_MAGENTA = 5,
  EGA_LIGHTGRAY = 7, EGA_BROWN = 20, EGA_DARKGRAY = 56, EGA_LIGHTBLUE = 57, EGA_LIGHTGREEN = 58,
  EGA_LIGHTCYAN = 59, EGA_LIGHTRED = 60, EGA_LIGHTMAGENTA = 61, EGA_YELLOW = 62, EGA_WHITE = 63,
};

enum line_styles { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

enum fill_patterns {
  EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
  HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL,
};

enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

enum font_names {
  DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2, SANS_SERIF_FONT = 3, GOTHIC_FONT = 4,
  SCRIPT_FONT = 5, SIMPLEX_FONT = 6, TRIPLEX_SCR_FONT = 7, COMPLEX_FONT = 8, EUROPEAN_FONT = 9,
  BOLD_FONT = 10,
};
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };
inline constexpr int USER_CHAR_SIZE = 0;

inline constexpr int MAXCOLORS = 15;

struct palettetype {
  unsigned char size;
  signed char colors[MAXCOLORS + 1];
};
struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};
struct textsettingstype {
  int font;
  int direction;
  int charsize;
  int horiz;
  int vert;
};
struct fillsettingstype {
  int pattern;
  int color;
};
struct pointtype {
  int x;
  int y;
};
struct viewporttype {
  int left, top, right, bottom;
  int clip;
};
struct arccoordstype {
  int x, y;
  int xstart, ystart, xend, yend;
};

// A driver linked into the program, for registerbgidriver().
struct BgiDriver {
  const char* name;
};
inline constexpr BgiDriver CGA_driver{"CGA"};
inline constexpr BgiDriver EGAVGA_driver{"EGAVGA"};
inline constexpr BgiDriver Herc_driver{"HERC"};
inline constexpr BgiDriver ATT_driver{"ATT"};
inline constexpr BgiDriver PC3270_driver{"PC3270"};
inline constexpr BgiDriver IBM8514_driver{"IBM8514"};

// ---- Start-up and modes ----
// On success graphics mode is on, *graphdriver and *graphmode say which,
// and graphresult() is grOk; on failure *graphdriver holds the error.
// With DETECT, the detection routines of installed user drivers are tried
// first, in the order installed; an autodetected user driver is reported
// as 128 + its place in the driver table, whose first six places are the
// built-in driver files (CGA, EGAVGA, HERC, ATT, PC3270, IBM8514): so the
// first user driver found is 134.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();
int graphresult();  // the last error, then grOk
const char* grapherrormsg(int errorcode);
void detectgraph(int* graphdriver, int* graphmode);
int getgraphmode();
void setgraphmode(int mode);
void restorecrtmode();
int getmaxmode();
const char* getmodename(int mode_number);
const char* getdrivername();
void getmoderange(int graphdriver, int* lomode, int* himode);
void graphdefaults();
// Up to 10 user drivers; installing a name again returns its number.
// closegraph() forgets them (each start-up installs what it needs).
// Returns the number to pass to initgraph() to select the driver by hand.
int installuserdriver(const char* name, int (*detect)());
// Returns the driver's place in the table, or grInvalidDriver for a user
// driver that is not installed.
int registerbgidriver(const BgiDriver& driver);

// ---- Screen, colours, viewport ----
int getmaxx();
int getmaxy();
int getmaxcolor();
void setcolor(int color);
int getcolor();
void setbkcolor(int color);
int getbkcolor();
void cleardevice();
void clearviewport();
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);
void getaspectratio(int* xasp, int* yasp);
void setaspectratio(int xasp, int yasp);

// ---- Pixels and lines (viewport coordinates) ----
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void lineto(int x, int y);
void linerel(int dx, int dy);
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();
// The user pattern's bit 15 is the first pixel of each line.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype* lineinfo);
// COPY_PUT or XOR_PUT, for line, lineto, linerel, rectangle, drawpoly and
// the outline of fillpoly.
void setwritemode(int mode);
void rectangle(int left, int top, int right, int bottom);
void drawpoly(int numpoints, const int* polypoints);

// ---- Filled shapes ----
void setfillstyle(int pattern, int color);
void setfillpattern(const char* upattern, int color);
void getfillpattern(char* pattern);
void getfillsettings(fillsettingstype* fillinfo);
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
// Fills the polygon (even-odd rule) and draws its closed outline.
void fillpoly(int numpoints, const int* polypoints);

// ---- Circles and arcs: degrees counter-clockwise from 3 o'clock; the
// y radius is corrected by the aspect ratio; line styles do not apply,
// thickness does ----
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
void getarccoords(arccoordstype* arccoords);

// ---- Text: the 8 x 8 font at sizes 1..10. A character that would not fit
// entirely inside the viewport (clipping on) or the screen is not drawn.
// Justification refers to the screen's axes in both directions: LEFT_TEXT
// puts the left edge of the text at x, BOTTOM_TEXT its bottom row at y;
// vertical text reads upwards ----
void outtext(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void setusercharsize(int multx, int divx, int multy, int divy);
void gettextsettings(textsettingstype* texttypeinfo);
int textwidth(const char* textstring);
int textheight(const char* textstring);

// ---- Images ----
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// ---- Palette ----
// 16-colour modes: palette registers (values 0..63). 256-colour modes
// have no palette registers: setpalette and setallpalette fail (grError).
void setpalette(int colornum, int color);
void setallpalette(const palettetype* palette);
void getpalette(palettetype* palette);
palettetype* getdefaultpalette();
int getpalettesize();
// DAC register `colornum` (0..255); the top 6 bits of each value are used.
void setrgbpalette(int colornum, int red, int green, int blue);

}  // namespace bgi
