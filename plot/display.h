// Display mode: draws a plot on the graphics screen with pan, zoom, the
// mouse zoom window and the screen dump.
//
// Built separately; the build defines QUILRN_HAS_DISPLAY when the module is
// part of the program (plot/CMakeLists.txt), and callers leave the display
// out of the menu until then.
#pragma once

#include <cstdio>

namespace plot {

// Runs the display of `plot` (open for binary reading at its start) until
// the user leaves. Graphics mode has been started by the caller; the display
// leaves it. The caller closes the file and restores the text screen.
void Display_mode(std::FILE* plot);

}  // namespace plot
