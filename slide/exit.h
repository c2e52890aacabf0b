// The ways a run of the slide program ends: the exit and abort thrown by
// the error exit and the operations, the exit handlers, and Ctrl-Break.
#pragma once

namespace slide {

// Thrown to end a command-line run; main exits with `status` after the exit
// handlers have run.
struct ProgramExit {
  int status;
};
// Thrown in menu mode after the error window: the operation gives up and the
// menu goes on.
struct OperationAborted {};

// Ends a command-line run with `status` (the exit handlers run): 1 for an
// error, 2 when the user declines an overwrite.
[[noreturn]] void EndProgram(int status);

// Writes "\n\nLanternbox has completed.\n" (registered first, so it runs last).
void PrintDone();
// Writes a newline and the banner; registered once when graphics mode is
// first entered on the command line, and by the menu.
void PrintLastHeader();
// Registers PrintLastHeader unless it already is.
void RegisterLastHeader();
// Exit status of a command-line run ended by Ctrl-C or Ctrl-Break (128 +
// SIGINT, as a shell reports it).
inline constexpr int kInterruptedStatus = 130;
// Ctrl-Break: removes the temporary files of outputs under way, writes the
// banner and "\nLanternbox terminated on keyboard interrupt.\n" and ends
// with status 130 (0 in menu mode) without running the exit handlers. Safe
// in a signal handler; whoever runs it outside one leaves graphics mode
// first.
void CtrlBreakHandler();

}  // namespace slide
