#include <cstdio>

#include "slide/exit.h"
#include "slide/program.h"
#include "slide/usage.h"

namespace slide {

// The full-screen menu comes with the text-window toolkit; until then a run
// without arguments explains the command line.
void RunMenu() {
  std::printf("\n%s", kBanner);
  Usage();
}

}  // namespace slide
