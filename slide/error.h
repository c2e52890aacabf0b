// The slide program's numbered error exit and progress messages. How a run
// ends (the thrown exit and abort, the exit handlers) is slide/exit.h.
#pragma once

#include <string>
#include <string_view>

#include "slide/exit.h"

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

// The error line for a code ("Error: <message>."). `subject` is what the
// message quotes: the path of the library (4), slide (5, 8, 23), second
// library (6), DXF file (9), show file (17), plot file (18) or file a write
// or check failed on (24 to 26), or the entry name (10, 12 to 14, 22, 27;
// 27 shows control characters as ^X). Codes that quote nothing ignore it;
// an unknown code gives "Program error".
std::string ErrorLine(ErrorCode code, std::string_view subject = {});

// Command line: writes "\n<line>\n" on standard error and ends the program
// with status 1. Menu mode: shows the line in the error pop-up and throws
// OperationAborted to the operation's caller. Code 15 prints the usage text
// instead.
[[noreturn]] void Error_and_out(ErrorCode code, std::string_view subject = {});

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
