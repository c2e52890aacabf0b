// The display's help box: page 1 lists the keys of the view, page 2 is the
// notice shown when F1 is pressed while a plot is being drawn.
#pragma once

namespace plot {

// Set by the display from initgmouse: 1 when a mouse is there (the pages
// then name its buttons).
extern int Gmouse_Present;

// Draws the box over the picture, waits for a key and restores the picture.
void Graphics_Help(int page);

}  // namespace plot
