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
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);  // names checked before any is printed
  const bool wide = std::toupper(static_cast<unsigned char>(prog.arg(1)[0])) == 'W';

  std::fputs("\nSlide files included:\n", stdout);
  std::fseek(lib.get(), kLibraryHeaderSize, SEEK_SET);
  std::fputs("\n     ", stdout);
  constexpr std::size_t kColumn = 12;
  constexpr int kPerLine = 6;
  int on_line = 0;
  for (CatalogEntry e; Read_dir_entry(lib.get(), &e).ok();) {
    std::fwrite(e.name.data(), 1, e.name.size(), stdout);
    if (!wide) {
      std::fputs("\n     ", stdout);
    } else {
      for (std::size_t n = e.name.size(); n < kColumn; ++n) std::fputc(' ', stdout);
      if (++on_line == kPerLine) {
        on_line = 0;
        std::fputs("\n     ", stdout);
      }
    }
  }
  if (wide) std::fputs("\n", stdout);
}

}  // namespace slide
