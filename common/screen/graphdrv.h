// The graphics driver in use, as the graphics start-up got it from
// initgraph(). 134 is the Super VGA user driver found by autodetection.
#pragma once

inline int GraphDriver = 0;
