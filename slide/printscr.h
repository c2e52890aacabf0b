#pragma once

namespace slide {

// Prints the graphics screen on the current printer and port (PrinterPort,
// LandscapeFlag) through Ithaca_Dump. A port that cannot be opened, or a
// printer that fails during the dump, is error 20.
void PrintScreen();

}  // namespace slide
