#include "slide/exit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos/console.h"
#include "platform/dos/dosfs.h"
#include "slide/program.h"

namespace slide {

void EndProgram(int status) { throw ProgramExit{status}; }

void PrintDone() { std::fputs("\n\nLanternbox has completed.\n", stdout); }

void PrintLastHeader() { std::printf("\n%s", kBanner); }

void RegisterLastHeader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(PrintLastHeader);
}

void CtrlBreakHandler() {
  // Every output is built under a temporary name: removing the temporaries
  // leaves each target as it was before the run.
  dos::RemoveTemporaries();
  dos::WriteRaw(STDOUT_FILENO, "\n");
  dos::WriteRaw(STDOUT_FILENO, kBanner);
  dos::WriteRaw(STDOUT_FILENO, "\nLanternbox terminated on keyboard interrupt.\n");
  ::_exit(prog.MenuMode ? 0 : kInterruptedStatus);
}

}  // namespace slide
