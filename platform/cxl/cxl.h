// Text-window toolkit on the PC's 80 x 25 text screen: windows, menus, line
// input, data-entry forms, the error pop-up, key bindings and the help
// category stack, screen save and restore, the text-mode mouse, printer
// output.
//
// Coordinates are (row, column) from 0. Window rectangles are given by their
// outer corners, border included. Text positions inside a window are
// relative to its inner area: (0, 0) is the first cell inside the border (the
// top-left corner itself for a borderless window). Output is clipped to the
// window's inner area and to the screen; a rectangle may reach past the
// screen edge (its off-screen cells are simply not shown).
//
// Windows form a stack; the top one is the active window, the target of all
// output calls. Each window keeps its own cells, so activating a covered
// window or closing one in the middle brings back exactly what lay beneath.
// What the program writes to the screen directly (outside every window) is
// kept as the background.
//
// Calls that can fail return 0 on success or an error code (W_...) that
// werrno() also reports; calls that return a handle or an index report
// failure as 0 or -1 and leave the cause in werrno().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/pc.h"

namespace cxl {

// ---- Error state ----
inline constexpr int W_NOERROR = 0;
inline constexpr int W_ESCPRESS = 1;   // the user left with Escape
inline constexpr int W_ALLOCERR = 2;   // out of memory
inline constexpr int W_NOACTIVE = 3;   // no window is open
inline constexpr int W_INVCOORD = 4;   // rectangle or position outside what is allowed
inline constexpr int W_STRLONG = 5;    // text wider than the window
inline constexpr int W_NOMNUDEF = 6;   // menu call without a menu being defined
inline constexpr int W_NOITMDEF = 7;   // menu without selectable items
inline constexpr int W_NOINPDEF = 8;   // form call without winpbeg / fields
inline constexpr int W_INVFORMAT = 9;  // unknown field template character
inline constexpr int W_MENUKEY = 10;   // a menu ended on one of its exit keys
inline constexpr int W_PRNERR = 11;    // printer device could not be opened or written
int werrno();
// For dialogues built on the toolkit that report through the same state.
void werrset(int code);

// ---- Attributes ----
// Text attribute: foreground in bits 0-3, background in bits 4-6, blink 7.
constexpr int Attr(int fg, int bg) { return ((bg & 0x0F) << 4) | (fg & 0x0F); }

// ---- Video and cursor ----
// Prepares the text screen for the toolkit: text mode 3 (leaving graphics
// if needed), the cursor shape the toolkit shows again after hidecur().
void videoinit();
void hidecur();
void showcur();
// Clears the whole screen (the background under all windows) in `attr` and
// puts the cursor at the top left.
void cclrscrn(int attr);

// ---- Windows ----
// Border types. 5 has no border: the inner area is the whole rectangle.
inline constexpr int BT_SINGLE = 0;        // ┌─┐│└┘
inline constexpr int BT_DOUBLE = 1;        // ╔═╗║╚╝
inline constexpr int BT_SINGLE_DSIDE = 2;  // ╓─╖║╙╜: single across, double down
inline constexpr int BT_DOUBLE_SSIDE = 3;  // ╒═╕│╘╛: double across, single down
inline constexpr int BT_BLOCK = 4;         // solid blocks
inline constexpr int BT_NONE = 5;

// Title and message positions in a border line.
inline constexpr int TLEFT = 0;
inline constexpr int TCENTER = 1;
inline constexpr int TRIGHT = 2;
inline constexpr int BRD_TOP = 0;
inline constexpr int BRD_BOTTOM = 1;

using WHandle = int;  // > 0; 0 = no window

// Opens a window, clears it in `wattr` and draws its border in `battr`; the
// new window is active with its cursor at (0, 0) and text attribute `wattr`.
// Returns its handle, or 0 (W_INVCOORD) when the rectangle is empty, starts
// off the screen or the border type is unknown.
WHandle wopen(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr);
// Closes the active window; the window below it becomes active.
int wclose();
// Closes every window.
void wcloseall();
// Makes an open window the active (top) one, drawn above all others.
int wactiv(WHandle handle);
WHandle whandle();  // the active window, 0 when none
bool wisopen(WHandle handle);

// Writes `title` into the top border (TLEFT starts one cell after the
// corner, TRIGHT ends one cell before the other). An empty title restores
// the plain border line.
int wtitle(std::string_view title, int pos, int attr);
// Writes `text` into the top or bottom border starting `offset` columns
// right of the window's left edge (the corner is column 0).
int wmessage(std::string_view text, int border, int offset, int attr);
// Writes into the window at outer coordinates (border row and column 0 are
// the corner): the way to put arrows or markers into a side border.
int wbprints(int row, int col, int attr, std::string_view text);

// Text at an inner position, cut at the window's right edge; the cursor
// does not move.
int wprints(int row, int col, int attr, std::string_view text);
int wprintc(int row, int col, int attr, uint8_t ch);
// Text centred on an inner row (an odd spare column goes to the right).
int wcenters(int row, int attr, std::string_view text);
// Text that ends at inner column `rjcol`.
int wrjusts(int row, int rjcol, int attr, std::string_view text);
// Teletype output at the cursor in the current text attribute: '\n' starts
// the next line, '\r' returns to column 0, text wraps at the right edge and
// the window scrolls up at the bottom.
int wputs(std::string_view text);
int wputc(uint8_t ch);
int wtextattr(int attr);  // attribute for wputs/wputc/wgetns
int wgotoxy(int row, int col);
int wreadcur(int* row, int* col);
int wclear();               // whole inner area in the window attribute; cursor home
int wcclear(int attr);
int wclreol();              // from the cursor to the end of its row
// Size of the active window's inner area (0 when none is open).
int wrows();
int wcols();

// ---- Screen save and restore ----
struct SavedScreen {
  std::vector<dospc::TextCell> cells;
  int cursor_row = 0, cursor_col = 0, cursor_start = 0, cursor_end = 0;
};
// The whole text screen with the cursor; null (W_ALLOCERR) when there is no
// room for it.
std::unique_ptr<SavedScreen> ssave();
void srestore(const SavedScreen& saved);

// ---- Input ----
struct Event {
  enum class Kind { kKey, kPress, kRelease };
  Kind kind = Kind::kKey;
  uint16_t key = 0;  // kKey: BIOS key code
  int button = 0;    // kPress/kRelease: 0 left, 1 right
  int row = 0;       // screen cell of the pointer
  int col = 0;
};
// Waits for the next key or, with mouse support on, the next button press or
// release. Bound keys (setonkey) run their function and are not returned.
Event wgetevent();
// As wgetevent() for keys only.
uint16_t getxch();

// Key bindings: while a toolkit call waits for input, `key` runs `func`.
// Binding a key again replaces its function; a null function unbinds it.
void setonkey(uint16_t key, std::function<void()> func);
void freonkey();  // drops every binding
// Suspends all bindings (nests); a suspended key is returned to the caller
// like any other.
void onkeyoff();
void onkeyon();

// ---- Help categories ----
// The current category (0 = none) and a stack of saved ones. Menus set the
// category of the entry under the bar, forms that of the field being edited.
void whelpcat(int category);
void whelppcat(int category);  // pushes the current category, then sets `category`
void whelpopc();               // pops into the current category
void whelpclr();               // current = 0, stack emptied
int whelpcur();
// The current category, or the topmost non-zero one on the stack; 0 if none.
int whelpfind();

// ---- Text-mode mouse ----
// Resets the mouse driver for the text screen; 1 when a mouse is present.
int msinit();
// Support level: bit 0 shows the pointer, bit 1 lets clicks act on menus,
// pick lists and forms. 3 = both.
inline constexpr int MS_CURS = 1;
inline constexpr int MS_CLICK = 2;
void mssupport(int level);
bool msclicks();  // mouse present and clicks enabled
void msshowcur();
void mshidecur();

// ---- Line input ----
// Reads up to `maxchars` printable characters at the active window's cursor,
// starting from the text already in `text`, echoing in the text attribute;
// the field scrolls when the window is narrower. Backspace, Del, Left,
// Right, Home and End edit; Enter ends (0); Escape cancels (W_ESCPRESS,
// `text` unchanged).
int wgetns(std::string& text, int maxchars);

// ---- Data-entry forms ----
// Template characters, one per position of a field:
//   X any printable character   9 a digit   # a digit, sign, point or blank
//   A a letter or blank         Y Y or N
//   F a file-name character: letter, digit, ! # $ % & ' ( ) - @ ^ _ ` { } ~,
//     and the path characters \ / : .
// Conversion: 0 none, 'U' upper case, 'L' lower case (applied before the
// class check, so 'U' with 'Y' accepts y).
//
// winpbeg starts a form in the active window; winpdef adds a field at an
// inner position holding `text` padded with blanks to the template's length
// (and shows it); winpread edits the fields: typing overwrites (Ins toggles
// insert), Backspace and Del remove, Left/Right/Home/End move, Enter, Tab
// and Down go to the next field (Enter on the last ends the form), Up and
// Shift-Tab go back, a click moves into a field. `validate` may refuse a
// field's text by returning the 1-based position of the fault (the cursor
// goes there and the bell sounds); 0 accepts. On success every field's
// string holds its full padded text and winpread returns 0; Escape returns
// W_ESCPRESS and leaves the strings as they were.
int winpbeg(int fieldattr, int textattr);
int winpdef(int row, int col, std::string& text, std::string_view format, int fconv = 0,
            std::function<int(const std::string&)> validate = {}, int help = 0);
int winpread();

// ---- Error pop-up ----
// A window centred on the screen showing `message`; sounds the bell and
// waits for a key (bound keys such as the help key still run), then closes.
int wperror(std::string_view message);
void wperrattr(int battr, int wattr);  // its colours (default bright white on red)

// ---- Menus ----
// A menu is defined with wmenubeg ... wmenuitm ... wmenuend and run with
// wmenuget. A wmenubeg right after a wmenuitm (before that menu's wmenuend)
// defines the pull-down of that item. wmenuget runs the most recently
// completed menu and forgets it when it returns, so a select function may
// define and run a menu of its own.
//
// Menu types (wmenuend): M_HORZ moves the bar with Left/Right (a bar menu),
// M_VERT with Up/Down; M_PD marks a pull-down of a bar: Left/Right in it
// close it and open the neighbouring item's pull-down; M_NOCASE matches hot
// keys without regard to case.
inline constexpr int M_HORZ = 0x01;
inline constexpr int M_VERT = 0x02;
inline constexpr int M_PD = 0x04;
inline constexpr int M_NOCASE = 0x08;
// Item flags (wmenuitm).
inline constexpr int M_NOSEL = 0x01;   // shown in the unselectable colour, skipped
inline constexpr int M_CLOSB = 0x02;   // close this item's menu before its function runs
inline constexpr int M_CLOSE = 0x04;   // close this item's menu after its function has run
inline constexpr int M_CLALL = 0x08;   // end the whole menu after the function (wmenuget returns the tag)
//
// Selecting an item (Enter, its hot key, a click): an item with a pull-down
// opens it; otherwise the item's function runs. An item without a function
// ends the whole menu with its tag. Closing the root menu (M_CLOSE/M_CLOSB
// on one of its items) ends wmenuget with that item's tag; closing a
// pull-down returns to its bar. Escape closes a pull-down, and at the root
// ends wmenuget with -1 (W_ESCPRESS). The current help category follows the
// bar and is restored when wmenuget returns.

// Starts a menu or pull-down window; `open` runs once each time its window
// has opened (titles, border messages).
int wmenubeg(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr,
             std::function<void()> open = {});
// `schar`: the hot key, the first occurrence of it in `text` shown in the
// hot-key attribute (0: none). `tag` names the item for wmenuget, the
// enable/disable calls and taginit.
int wmenuitm(int row, int col, std::string_view text, char schar, int tag, int fmask,
             std::function<void()> select, int help);
// `barwidth`: width of the selection bar (0: the text's length); `textpos`:
// the text's offset inside the bar.
int wmenuend(int taginit, int menutype, int barwidth, int textpos, int textattr, int scharattr,
             int noselattr, int barattr);
// Keys that end the menu being defined, from whichever of its menus is
// showing: wmenuget then returns -1 with werrno() W_MENUKEY and wmenukey()
// gives the key.
int wmenuxkeys(std::vector<uint16_t> keys);
int wmenuget();
uint16_t wmenukey();
// Makes an item of the running (or last defined) menus selectable or not and
// redraws it if it is showing; W_NOITMDEF when no item has the tag.
int wmenuienab(int tag);
int wmenuidsab(int tag);
// The tag of the item under the bar of the innermost showing menu, -1 none.
int wmenuinum();

// ---- Printer ----
// Output to LPT1 (0) or LPT2 (1) through platform/ports: the host device
// named by DOSPC_LPT1 or DOSPC_LPT2, /dev/lp0 or /dev/lp1 by default, opened
// on first output (a plain file is appended to). 0 on success, W_PRNERR when
// the device cannot be opened or written.
int prnsel(int port);  // selects the port for the calls below (closing the old one)
int prnputc(int ch);
int prnputs(std::string_view text);
int prnclose();        // flushes and closes the device

}  // namespace cxl
