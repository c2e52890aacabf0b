#pragma once

#include <cstdio>

// Host device or file of a parallel port: DOSPC_LPT1 / DOSPC_LPT2, by default
// /dev/lp0 and /dev/lp1. `printer` 0 is LPT1, 1 LPT2.
const char* PrinterDevice(int printer);

// Prints the whole graphics screen on an Epson-compatible dot-matrix printer
// (ESC * bit image, 7/72 inch line spacing). Returns false when the port
// cannot be opened or a write fails.
bool Dump_screen(int printer);
// The same bytes, written to an open stream.
void Dump_screen_to(std::FILE* out);
