#include "slide/error.h"
#include "slide/exit.h"

#include <cstdio>

#include "slide/program.h"
#include "slide/usage.h"

namespace slide {

MenuHooks menu_hooks;

namespace {

// Control characters in caret notation (^J for a line feed, ^? for 127), so
// that a name read from a file cannot break or steer the error line.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      out += '^';
      out += static_cast<char>(u == 127 ? '?' : u + 64);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string ErrorLine(ErrorCode code, std::string_view subject) {
  const std::string quoted(subject);
  std::string msg;
  switch (code) {
    case kErrNoVideoMode: msg = "No supported video mode found"; break;
    case kErrAlreadyFormat: msg = "Slide file is already in desired format"; break;
    case kErrArgCount: msg = "Incorrect number of arguments"; break;
    case kErrOpenLibrary: msg = "Can't open library file: " + quoted; break;
    case kErrOpenSlide: msg = "Can't open slide file: " + quoted; break;
    case kErrOpenLibrary2: msg = "Can't open library file: " + quoted; break;
    case kErrOpenTemp: msg = "Can't open temporary file"; break;
    case kErrOpenNewSlide: msg = "Can't open new slide file: " + quoted; break;
    case kErrOpenDxf: msg = "Can't open .DXF file: " + quoted; break;
    case kErrAlreadyInLibrary: msg = "Slide to add already in library: " + quoted; break;
    case kErrNoUniqueEntries: msg = "Library to merge has no unique entries"; break;
    case kErrNotInLibraryExtract: msg = "Entry to extract isn't in library: " + quoted; break;
    case kErrNotInLibraryView: msg = "Entry to view isn't in library: " + quoted; break;
    case kErrNotInLibraryUpdate: msg = "Entry to update or delete isn't in library: " + quoted; break;
    case kErrInvalidZoom: msg = "Invalid zoom mode"; break;
    case kErrOpenShow: msg = "Can't open slideshow file: " + quoted; break;
    case kErrOpenPlot: msg = "Can't open plot file: " + quoted; break;
    case kErrOpenPdl: msg = "Can't open printer definition file: LANTBX.PDL"; break;
    case kErrOpenPrinterPort: msg = "Can't open printer port"; break;
    case kErrNoMemory: msg = "Not enough memory available"; break;
    case kErrNameTooLong: msg = "Entry name is longer than 31 characters: " + quoted; break;
    case kErrUnknownLevel: msg = "Slide file is neither old nor new format: " + quoted; break;
    case kErrWrite: msg = "Can't write file: " + quoted; break;
    case kErrNotASlide: msg = "File is not an AutoCAD slide: " + quoted; break;
    case kErrNotALibrary: msg = "File is not an AutoCAD slide library: " + quoted; break;
    case kErrBadEntryName:
      msg = "Library entry name holds a control character or a path separator: " + Printable(subject);
      break;
    case kErrInvalidOption:  // prints the usage text, never this line
    default: msg = "Program error"; break;
  }
  return "Error: " + msg + ".";
}

void Error_and_out(ErrorCode code, std::string_view subject) {
  if (code == kErrInvalidOption) Usage();
  std::string line = ErrorLine(code, subject);
  if (prog.MenuMode && menu_hooks.show_error) {
    menu_hooks.show_error(line);
    throw OperationAborted{};
  }
  std::fflush(stdout);
  std::fprintf(stderr, "\n%s\n", line.c_str());
  EndProgram(1);
}

void StatusMsg(const std::string& text) {
  if (prog.MenuMode && menu_hooks.status) {
    menu_hooks.status(text);
    return;
  }
  std::printf("\n%s", text.c_str());
}

}  // namespace slide
