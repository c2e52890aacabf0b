// Options f, q and p: the library browser, four slides at once, slide shows.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/core/filenames.h"
#include "common/screen/keys.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/grphhelp.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/printscr.h"
#include "slide/program.h"
#include "slide/showsld.h"
#include "slide/startgr.h"

namespace slide {
namespace {

// Up, like every key not listed, steps ahead one slide.
constexpr int kDown = -0x50, kPgUp = -0x49, kPgDn = -0x51, kHome = -0x47, kEnd = -0x4F, kF1 = -0x3B;
constexpr int kReturn = 13;
constexpr int kEscape = 27;

}  // namespace

void Flip_library() {
  if (prog.argc() != 3 && prog.argc() != 4) Error_and_out(kErrArgCount);
  const long delay = prog.argc() == 4 ? std::atol(prog.arg(3).c_str()) : 0;
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  StatusMsg("Reading library catalog...");
  const Catalog catalog = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
  const long count = static_cast<long>(catalog.entries.size());
  Start_graphics();
  long index = 1;
  bool redraw = true;
  while (index >= 1 && index <= count) {
    const SlideExtent& e = catalog.entries[static_cast<size_t>(index - 1)];
    std::fseek(lib.get(), static_cast<long>(e.start), SEEK_SET);
    if (redraw) {
      bgi::cleardevice();
      std::string title = prog.MenuMode ? slidelib + ":" + e.name + "(" + std::to_string(index) + ")"
                                        : e.name + "(" + std::to_string(index) + ")";
      Show_slide(lib.get(), "-", title, 0, static_cast<long long>(e.size));
    }
    if (delay != 0) {
      if (delay > 0) dospc::Machine().SleepSeconds(static_cast<unsigned>(delay));
      ++index;
      continue;
    }
    const int key = Get_One_Char();
    redraw = true;
    switch (key) {
      case kDown: index = std::max(1L, index - 1); break;
      case kPgUp: index = std::min(count, index + 10); break;
      case kPgDn: index = std::max(1L, index - 10); break;
      case kHome: index = 1; break;
      case kEnd: index = count; break;
      case kReturn: index = count + 1; break;
      case '*':
        PrintScreen();
        redraw = false;
        break;
      case kF1:
        Graphics_Help(3);
        redraw = false;
        break;
      default: index = std::min(count, index + 1); break;  // Up and every other key
    }
  }
  if (prog.Printflag) PrintScreen();
  bgi::closegraph();
}

void Quadview() {
  if (prog.argc() < 4 || prog.argc() > 7) Error_and_out(kErrArgCount);
  const long time = std::atol(prog.arg(2).c_str());
  static const char* const kQuarters[] = {"1", "2", "3", "4"};
  bool graphics = false;
  for (int k = 0; k + 3 < prog.argc(); ++k) {
    const std::string slidefile = Makefname(prog.arg(k + 3), ".SLD");
    dos::File f = dos::Open(slidefile, "rb");
    if (!f || !HasSlideIdentification(f.get())) {
      if (graphics) bgi::closegraph();
      if (!f) Error_and_out(kErrOpenSlide, slidefile);
      CheckSlideIdentification(f.get(), slidefile);
    }
    if (!graphics) {
      Start_graphics();
      graphics = true;
    }
    Show_slide(f.get(), kQuarters[k], prog.arg(k + 3), 1);
  }
  if (time > 0)
    dospc::Machine().SleepSeconds(static_cast<unsigned>(time));
  else if (time == 0)
    Get_One_Char();
  bgi::closegraph();
}

void Present_slides() {
  if (prog.argc() != 3) Error_and_out(kErrArgCount);
  const std::string shwfile = Makefname(prog.arg(2), ".SHW");
  dos::File show = dos::Open(shwfile, "r");
  if (!show) Error_and_out(kErrOpenShow, shwfile);
  const std::string program = prog.arg(0);
  char line[120];
  for (;;) {
    if (!std::fgets(line, sizeof line, show.get())) {
      std::rewind(show.get());
      if (!std::fgets(line, sizeof line, show.get())) Error_and_out(kErrInvalidOption);  // an empty file
    }
    std::istringstream words(line);
    prog.argv.assign(1, program);
    std::string w;
    while (prog.argc() < 7 && words >> w) {
      for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      prog.argv.push_back(w);
    }
    if (prog.argc() == 1) Error_and_out(kErrInvalidOption);  // an empty line
    prog.argv[1] = Setflags(prog.argv[1].c_str());
    Branch();
    // Between slides, as a drawing does: Escape ends the show (normally, as
    // a user stopping it expects); other keys typed meanwhile are dropped.
    dospc::PC& pc = dospc::Machine();
    while (pc.BusyKeyWaiting())
      if (Get_One_Char() == kEscape) return;
  }
}

}  // namespace slide
