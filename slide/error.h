// The slide program's numbered error exit and progress messages.
#pragma once

#include <string>

namespace slide {

enum ErrorCode : int {
  kErrNoVideoMode = 1,
  kErrAlreadyFormat = 2,
  kErrArgCount = 3,
  kErrOpenLibrary = 4,
  kErrOpenSlide = 5,
  kErrOpenLibrary2 = 6,
  kErrOpenTemp = 7,
  kErrOpenNewSlide = 8,
  kErrOpenDxf = 9,
  kErrAlreadyInLibrary = 10,
  kErrNoUniqueEntries = 11,
  kErrNotInLibraryExtract = 12,
  kErrNotInLibraryView = 13,
  kErrNotInLibraryUpdate = 14,
  kErrInvalidOption = 15,
  kErrInvalidZoom = 16,
  kErrOpenShow = 17,
  kErrOpenPlot = 18,
  kErrOpenPdl = 19,
  kErrOpenPrinterPort = 20,
  kErrNoMemory = 21,
  kErrNameTooLong = 22,
  kErrUnknownLevel = 23,
  kErrWrite = 24,
  kErrNotASlide = 25,
  kErrNotALibrary = 26,
  kErrBadEntryName = 27,
};

// Thrown to end a command-line run; main exits with `status` after the exit
// handlers have run.
struct ProgramExit {
  int status;
};
// Thrown in menu mode after the error window: the operation gives up and the
// menu goes on.
struct OperationAborted {};

// The error line for a code ("Error: ...."), from the current state.
std::string ErrorLine(int code);

// Command line: writes "\n<line>\n" on standard error and ends the program
// with status 1. Menu mode: shows the line in the error pop-up and unwinds to
// the operation's caller. Code 15 prints the usage text instead.
[[noreturn]] void Error_and_out(int code);

// Ends a command-line run with `status` (the exit handlers run).
[[noreturn]] void EndProgram(int status);

// Progress message; the empty text ends a status display.
void StatusMsg(const std::string& text);

// Hooks the menu interface installs while it runs.
struct MenuHooks {
  void (*show_error)(const std::string& line) = nullptr;
  void (*status)(const std::string& text) = nullptr;
  // Window question before an existing file is replaced: 1 for Yes.
  int (*ok_to_open)(const std::string& path) = nullptr;
};
extern MenuHooks menu_hooks;

}  // namespace slide
