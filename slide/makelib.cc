#include "common/core/filenames.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

// The library is built under the temporary name and renamed into place at
// the end, so a failed create leaves no partial library behind (and an old
// library of the same name as it was).
void Create_lib() {
  if (prog.argc() < 4) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  if (!AskOverwrite(slidelib)) {
    if (prog.MenuMode) return;
    EndProgram(2);
  }
  LibraryWriter out(slidelib, kErrOpenLibrary);
  StatusMsg("Building catalog...");
  out.Header(kLibraryHeader);
  const std::vector<std::string> slides = SlideArguments();
  out.BeginCatalog(slides.size());
  const std::vector<std::uint64_t> sizes = WriteNewEntries(out, slides);
  out.EndCatalog();
  CopyNewSlides(out, slides, sizes);
  out.Commit();
}

}  // namespace slide
