#pragma once

namespace slide {
// Enters graphics mode for the display type in prog.Ibm8514flag; error 1 when
// no such mode can be had. On the command line the first entry registers the
// closing banner.
void Start_graphics();
}  // namespace slide
