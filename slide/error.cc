#include "slide/error.h"

#include <cstdio>

#include "slide/program.h"
#include "slide/usage.h"

namespace slide {

MenuHooks menu_hooks;

namespace {

// Control characters in caret notation (^J for a line feed, ^? for 127), so
// that a name read from a file cannot break or steer the error line.
std::string Printable(const std::string& text) {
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

std::string ErrorLine(int code) {
  std::string msg;
  switch (code) {
    case 1: msg = "No supported video mode found"; break;
    case 2: msg = "Slide file is already in desired format"; break;
    case 3: msg = "Incorrect number of arguments"; break;
    case 4: msg = "Can't open library file: " + prog.slidelib; break;
    case 5: msg = "Can't open slide file: " + prog.slidefile; break;
    case 6: msg = "Can't open library file: " + prog.slidefile; break;
    case 7: msg = "Can't open temporary file"; break;
    case 8: msg = "Can't open new slide file: " + prog.slidefile; break;
    case 9: msg = "Can't open .DXF file: " + prog.dxffile; break;
    case 10: msg = "Slide to add already in library: " + prog.NAME; break;
    case 11: msg = "Library to merge has no unique entries"; break;
    case 12: msg = "Entry to extract isn't in library: " + prog.arg(3); break;
    case 13: msg = "Entry to view isn't in library: " + prog.arg(3); break;
    case 14: msg = "Entry to update or delete isn't in library: " + prog.arg(3); break;
    case 16: msg = "Invalid zoom mode"; break;
    case 17: msg = "Can't open slideshow file: " + prog.shwfile; break;
    case 18: msg = "Can't open plot file: " + prog.pltfile; break;
    case 19: msg = "Can't open printer definition file: LANTBX.PDL"; break;
    case 20: msg = "Can't open printer port"; break;
    case 21: msg = "Not enough memory available"; break;
    case 22: msg = "Entry name is longer than 31 characters: " + prog.NAME; break;
    case 23: msg = "Slide file is neither old nor new format: " + prog.slidefile; break;
    case 24: msg = "Can't write file: " + prog.failed_file; break;
    case 25: msg = "File is not an AutoCAD slide: " + prog.failed_file; break;
    case 26: msg = "File is not an AutoCAD slide library: " + prog.failed_file; break;
    case 27: msg = "Library entry name holds a control character or a path separator: " + Printable(prog.NAME); break;
    default: msg = "Program error"; break;
  }
  return "Error: " + msg + ".";
}

void EndProgram(int status) { throw ProgramExit{status}; }

void Error_and_out(int code) {
  if (code == kErrInvalidOption) Usage();
  std::string line = ErrorLine(code);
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
