#include "slide/printscr.h"

#include "common/dumpscr.h"
#include "platform/bgi/graphics.h"
#include "slide/error.h"
#include "slide/program.h"

namespace slide {

// The screen goes to the Epson-compatible printer on the chosen port.
void PrintScreen() {
  if (!Dump_screen(prog.PrinterPort)) {
    bgi::closegraph();
    Error_and_out(kErrOpenPrinterPort);
  }
}

}  // namespace slide
