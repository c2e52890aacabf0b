#include <cctype>

#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

const char* Setflags(const char* option_word) {
  static char option[2];
  option[0] = option_word[0];
  option[1] = 0;
  prog.Printflag = prog.Ibm8514flag = prog.TitleFlag = prog.PenOpt = 0;
  prog.LandscapeFlag = prog.EndOpt = prog.PrinterPort = prog.BinDxfFlag = 0;
  if (option[0] == 0) return option;
  auto has = [&](char letter) {
    for (const char* p = option_word + 1; *p; ++p)
      if (std::toupper(static_cast<unsigned char>(*p)) == letter) return true;
    return false;
  };
  // Tested in this order, so S wins over L and L over H.
  if (has('P')) prog.Printflag = 1;
  if (has('H')) prog.Ibm8514flag = 2;
  if (has('L')) prog.Ibm8514flag = 1;
  if (has('S')) prog.Ibm8514flag = 3;
  if (has('N')) prog.TitleFlag = 1;
  if (has('T')) prog.PenOpt = 1;
  if (has('R')) prog.LandscapeFlag = 1;
  if (has('E')) prog.EndOpt = 1;
  if (has('2')) prog.PrinterPort = 1;
  if (has('B')) prog.BinDxfFlag = 1;
  return option;
}

}  // namespace slide
