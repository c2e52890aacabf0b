// Exit handlers and the Ctrl-Break handler of the slide program.
#pragma once

namespace slide {

// Writes "\n\nLanternbox has completed.\n" (registered first, so it runs last).
void PrintDone();
// Writes a newline and the banner; registered once when graphics mode is
// first entered on the command line, and by the menu.
void PrintLastHeader();
// Registers PrintLastHeader unless it already is.
void RegisterLastHeader();
// Ctrl-Break: leaves graphics mode, writes the banner and
// "\nLanternbox terminated on keyboard interrupt.\n", ends with status 0
// without running the exit handlers.
void CtrlBreakHandler();
// Set by the graphics layer while graphics mode is on; must be safe to call
// from a signal handler.
extern void (*leave_graphics_on_break)();

// The menu interface (started when there are no arguments).
void RunMenu();

}  // namespace slide
