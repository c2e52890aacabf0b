#include <cctype>
#include <cstdio>

#include "common/core/filenames.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

void List_lib() {
  if (prog.argc() != 3) Error_and_out(kErrArgCount);
  prog.slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(prog.slidelib, kErrOpenLibrary);
  ReadCatalog(lib.get(), kErrOpenLibrary);  // names checked before any is printed
  const bool wide = std::toupper(static_cast<unsigned char>(prog.arg(1)[0])) == 'W';

  std::fputs("\nSlide files included:\n", stdout);
  std::fseek(lib.get(), kLibraryHeaderSize, SEEK_SET);
  Read_dir_entry(lib.get());
  std::fputs("\n     ", stdout);
  constexpr std::size_t kColumn = 12;
  constexpr int kPerLine = 6;
  int on_line = 0;
  while (!prog.NAME.empty()) {
    std::fwrite(prog.NAME.data(), 1, prog.NAME.size(), stdout);
    if (!wide) {
      std::fputs("\n     ", stdout);
    } else {
      for (std::size_t n = prog.NAME.size(); n < kColumn; ++n) std::fputc(' ', stdout);
      if (++on_line == kPerLine) {
        on_line = 0;
        std::fputs("\n     ", stdout);
      }
    }
    Read_dir_entry(lib.get());
  }
  if (wide) std::fputs("\n", stdout);
}

}  // namespace slide
