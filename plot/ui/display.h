// Display mode: a plot on the graphics screen, redrawn from the file's start
// after every change of view: pan by half screens, zoom by two, the corners
// and the centre of the enlarged drawing, the initial and the previous view,
// the mouse zoom window and pan line, the screen dump, and the zoomed plot
// and zoomed DXF of the view.
#pragma once

#include <cstdio>

#include "platform/cxl/cxl.h"
#include "plot/screen/displayview.h"

namespace plot {

// Runs the display of `plot` (open for binary reading) until the user leaves
// it. Graphics mode has been started by the caller; `text_screen` is the text
// screen saved before, which the display puts back whenever it leaves
// graphics mode for good (also before the zoomed plot and zoomed DXF
// dialogues). The caller closes the file. False when the display ended on
// an error it reported (a drawing, graphics mode, the dump, a zoomed output).
bool Display_mode(std::FILE* plot, const cxl::SavedScreen& text_screen);

}  // namespace plot
