// Program-wide state of the slide program.
//
// Every operation is a function without parameters that reads the argument
// vector and the flags here, whoever filled them: the command line, the menu
// or a slide show line.
#pragma once

#include <string>
#include <vector>

#include "common/core/counter.h"
#include "slide/savedef.h"

namespace slide {

inline constexpr char kBanner[] = "Lanternbox Version 1.0 - AutoCAD slide and slide library manager";

struct Lantbx {
  // argv[0] is the program path, argv[1] the option letter after Setflags,
  // argv[2] and up the file names and other arguments.
  std::vector<std::string> argv;
  int argc() const { return static_cast<int>(argv.size()); }
  // Argument `i`, or "" when absent.
  const std::string& arg(int i) const;

  // Working settings, from the flag letters or the menu.
  int Printflag = 0;
  int Ibm8514flag = 0;
  int TitleFlag = 0;
  int PenOpt = 0;
  int LandscapeFlag = 0;
  int EndOpt = 0;
  int PrinterPort = 0;
  int BinDxfFlag = 0;

  // Text colour settings: the stored defaults until the menu changes them.
  int NormalTextColor = Def_word(kDefNormalTextColor);
  int BoldTextColor = Def_word(kDefBoldTextColor);
  int MenuGraphicsColor = Def_word(kDefMenuGraphicsColor);
  int HighlightAttr = Def_word(kDefHighlightAttr);
  int ErrorTextColor = Def_word(kDefErrorTextColor);
  int UnselectableColor = Def_word(kDefUnselectableColor);

  int MenuMode = 0;
  int LibraryCase = 0;
  // A menu entry changed a setting since the last save.
  int ChangesPending = 0;

  // Progress counters: they count from the program's start.
  ConsoleCounter lines_written;
  ConsoleCounter commands_written;
};

extern Lantbx prog;

// Temporary files, in the directory of the file they replace.
inline constexpr char tmpfile1[] = "LANTBX.$$1";
inline constexpr char tmpfile2[] = "LANTBX.$$2";
inline constexpr char tmpslide[] = "TMPSLD$$.SLD";

}  // namespace slide
