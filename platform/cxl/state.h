// Toolkit internals shared by its source files.
#pragma once

#include <string_view>
#include <vector>

#include "platform/cxl/cxl.h"

namespace cxl::internal {

struct Window {
  WHandle handle = 0;
  int srow = 0, scol = 0, erow = 0, ecol = 0;
  int btype = 0;
  int battr = 0, wattr = 0;
  int attr = 0;           // text attribute of wputs
  int row = 0, col = 0;   // cursor, inner coordinates
  std::vector<dospc::TextCell> cells;  // the whole rectangle, row by row

  int Border() const { return btype == BT_NONE ? 0 : 1; }
  int Rows() const { return erow - srow + 1 - 2 * Border(); }
  int Cols() const { return ecol - scol + 1 - 2 * Border(); }
  bool Contains(int r, int c) const { return r >= srow && r <= erow && c >= scol && c <= ecol; }
  // Inner position of a screen cell, false when it is not inside.
  bool Inner(int r, int c, int* ir, int* ic) const {
    *ir = r - srow - Border();
    *ic = c - scol - Border();
    return *ir >= 0 && *ir < Rows() && *ic >= 0 && *ic < Cols();
  }
};

void SetError(int code);
int Fail(int code);        // sets and returns code
Window* Active();          // null (and W_NOACTIVE) when none
// Writes one cell of a window at outer coordinates, showing it when visible.
void PutOuter(Window& w, int r, int c, dospc::TextCell cell);
// The open window with this handle, null when there is none.
Window* FindWindow(WHandle handle);
// wprints into any open window, active or not.
int PrintsTo(WHandle handle, int row, int col, int attr, std::string_view text);
// Puts the PC's cursor where the active window's cursor is.
void PlaceCursor();

}  // namespace cxl::internal
