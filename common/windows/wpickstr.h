// String pick list: the strings in a window, as many columns as fit, with a
// selection bar; returns the chosen index.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Rectangle (ecol -1: just wide enough for the longest string), border type
// and attributes, the strings, the index the bar starts on, and a function
// run once after the window has opened (titles, border messages). Returns
// the chosen index, or -1 after Escape (werrno W_ESCPRESS), when the window
// cannot be opened (W_INVCOORD) or when the longest string is wider than the
// window (W_STRLONG).
int wpickstr(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr, int barattr,
             const std::vector<std::string>& strings, int initial, std::function<void()> open = {});

// The layout wpickstr uses for `count` strings of at most `longest`
// characters in an inner area of `width` columns.
struct PickLayout {
  int columns = 1;
  int left = 0;  // inner column of the first column
  int step = 0;  // distance between columns
};
PickLayout PickColumns(int width, int longest);
