// The Communications Menu of the Parameter Menu, with its own Current
// Settings panel: port, line settings, timeout, XON/XOFF and protocol of
// the plotter link.
#pragma once

namespace plot {

// "Change Communications Settings": returns when left with Escape, with the
// Parameter Menu's panel drawn again.
void Comms_Menu();

// 1: draws the panel (opened on first use, re-activated afterwards); 0:
// closes it.
void Show_Comms(int flag);

}  // namespace plot
