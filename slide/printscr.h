#pragma once

namespace slide {
// Prints the graphics screen on the chosen printer and port (PrinterPort).
void PrintScreen();
}  // namespace slide
