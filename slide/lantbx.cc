// Entry of the slide program.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/dosfs.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/mainmenu.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/usage.h"

namespace slide {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int Run(int argc, char** argv) {
  // Before anything else: no handler, no banner, no file touched.
  if (argc > 1 && HelpOrVersion(argv[1])) return 0;
  dos::OwnDirectory();  // resolve the program's own path before anything can replace it
  std::atexit(PrintDone);
  dos::SetBreakHandler(CtrlBreakHandler);
  prog.argv.clear();
  for (int i = 0; i < argc; ++i) prog.argv.push_back(Upper(argv[i]));
  if (prog.argc() == 1) {
    MainMenu();
    return 0;
  }
  std::printf("\n%s", kBanner);
  prog.argv[1] = Setflags(prog.argv[1].c_str());
  if (prog.argv[1] == "P")
    Present_slides();
  else
    Branch();
  return 0;
}

}  // namespace
}  // namespace slide

int main(int argc, char** argv) {
  int status = 0;
  try {
    status = slide::Run(argc, argv);
  } catch (const slide::ProgramExit& e) {
    status = e.status;
  }
  std::exit(status);
}
