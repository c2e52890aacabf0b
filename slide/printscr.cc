// Lanternbox's screen dump: options o, s, v, f, g and the menu print here.
#include "slide/printscr.h"

#include "common/printer/ithdump.h"
#include "slide/program.h"

namespace slide {

void PrintScreen() { Ithaca_Dump(prog.PrinterPort); }

}  // namespace slide
