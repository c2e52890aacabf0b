#pragma once

namespace slide {

// Set by the pan and zoom viewer from initgmouse: 1 when a mouse is there.
extern int Gmouse_Present;

// The help box of the graphics views over the screen: form 1 the pan and
// zoom viewer's keys, 2 while a slide is being drawn, 3 the library
// browser's keys. Waits for a key, then restores the screen and the drawing
// settings exactly as they were.
void Graphics_Help(int form);

}  // namespace slide
