// Options s, v and o: show a slide file or a library entry, wait, print.
#include <cstdlib>

#include "common/core/filenames.h"
#include "common/screen/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/printscr.h"
#include "slide/program.h"
#include "slide/showsld.h"
#include "slide/startgr.h"

namespace slide {

long TimeArgument(const std::string& text) { return std::atol(text.c_str()); }

void Slide_control() {
  const char option = prog.arg(1)[0];
  const bool print_option = option == 'O';
  int k;  // position of the Time argument
  if (option == 'V' || prog.LibraryCase) {
    if (prog.argc() < 4 || prog.argc() > 7) Error_and_out(kErrArgCount);
    k = 4;
    const std::string slidelib = Makefname(prog.arg(2), ".SLB");
    dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
    const Catalog catalog = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
    const std::string wanted = RawName(prog.arg(3));
    const SlideExtent* entry = nullptr;
    for (const SlideExtent& e : catalog.entries)
      if (e.name == wanted) {
        entry = &e;
        break;
      }
    if (!entry) Error_and_out(kErrNotInLibraryView, prog.arg(3));
    std::fseek(lib.get(), static_cast<long>(entry->start), SEEK_SET);
    Start_graphics();
    const std::string& zoom = prog.arg(k + 1);
    Show_slide(lib.get(), zoom.c_str(), entry->name, 1, static_cast<long long>(entry->size));
  } else {
    if (prog.argc() < 3 || prog.argc() > 6) Error_and_out(kErrArgCount);
    k = 3;
    dos::File file = OpenOrFail(Makefname(prog.arg(2), ".SLD"), kErrOpenSlide);
    Start_graphics();
    const std::string& zoom = print_option ? prog.arg(3) : prog.arg(4);
    Show_slide(file.get(), zoom.c_str(), prog.arg(2), 1);
  }
  const long time = prog.argc() > k ? TimeArgument(prog.arg(k)) : 0;
  if (time == 0 && !print_option) {
    if (Get_One_Char() == '*' || prog.Printflag) PrintScreen();
  } else {
    if (time > 0) dospc::Machine().SleepSeconds(static_cast<unsigned>(time));
    if (print_option || prog.Printflag) PrintScreen();
  }
  bgi::closegraph();
}

}  // namespace slide
