#include "slide/usage.h"

#include <cstdio>

#include "slide/error.h"
#include "slide/exit.h"
#include "slide/program.h"

namespace slide {

void PrintUsage() {
  static const char* const kLines[] = {
      "\nUsage: LANTBX option [slidlib/slidefile][slidefile/slidelib2][Time][Zoom]",
      "\nOption must be one of the following:",
      "\n    a   - Add slidefile(s) to slidelib",
      "\n    c   - Convert slidefile to .DXF format",
      "\n    d   - Delete slidefile from slidelib",
      "\n    e   - Extract slidefile from slidelib",
      "\n    f   - Flip through slidelib",
      "\n    g   - Voreredi.  Display slidfile and enable pans and zooms",
      "\n    h   - Create an HPGL plot file from slidefile",
      "\n    i   - Initialize (create) library slidelib with slidefile",
      "\n    l,w - List or wide list of slides in slidelib",
      "\n    m   - Merge slidelib2 into slidelib",
      "\n    o   - Output slidefile to Epson printer",
      "\n    p   - Present Slideshow held in .SHW file",
      "\n    q   - Quadivew. Format: lantbx q [Time] [Slide1] {[Slide2]...}",
      "\n    r   - Remove slidefile from slidelib",
      "\n    s   - Show slidefile (for time, at zoom if present)",
      "\n    u   - Update slidfile in slidelib",
      "\n    v   - View slidefile from slidelib (for time, at zoom if present)",
      "\n    x   - Xplode all slidefiles from slidelib",
      "\n    +,- - Convert to new or old format",
      // Every output of the command line goes into the current directory.
      "\nExtracted slides (e, r, x) are written into the current directory.",
  };
  for (const char* line : kLines) std::fputs(line, stdout);
}

void Usage() {
  PrintUsage();
  EndProgram(1);
}

bool HelpOrVersion(std::string_view arg) {
  if (arg == "--version") {
    std::printf("%s\n", kBanner);
    return true;
  }
  if (arg == "--help" || arg == "-h") {
    PrintUsage();
    std::fputs("\n\nWithout arguments LANTBX starts its menu.\n"
               "    --help, -h  - this text\n"
               "    --version   - the program's name and version\n",
               stdout);
    return true;
  }
  return false;
}

}  // namespace slide
