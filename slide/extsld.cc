#include <cctype>

#include "common/core/filenames.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {
namespace {

bool last_extract_wrote = false;

bool OptionIs(char letter) {
  return std::toupper(static_cast<unsigned char>(prog.arg(1)[0])) == letter;
}

// Writes the slide into prog.slidefile: built beside it and renamed over it
// when complete, so a failed write or read, or an interrupt, leaves an
// existing file as it was and no part of a slide that would pass for whole.
void WriteSlide(std::FILE* library, const SlideExtent& slide) {
  // A link planted at the name is refused, never followed or replaced.
  dos::ReplaceFile target(prog.slidefile, tmpfile1, dos::TargetLinks::kRefuse);
  if (!target.ok()) Error_and_out(kErrOpenNewSlide);
  CopyRange(library, slide.start, slide.size, target.get(), kErrOpenLibrary, prog.slidefile);
  if (!target.Commit(dos::Durability::kDerived)) {
    prog.failed_file = prog.slidefile;
    Error_and_out(kErrWrite);
  }
}

}  // namespace

bool LastExtractWrote() { return last_extract_wrote; }

void Extract_slide() {
  last_extract_wrote = false;
  const bool explode = OptionIs('X');
  if (prog.argc() != (explode ? 3 : 4)) Error_and_out(kErrArgCount);
  prog.slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(prog.slidelib, kErrOpenLibrary);
  const Catalog catalog = ReadCatalog(lib.get(), kErrOpenLibrary);
  StatusMsg("Searching catalog...");

  const std::string wanted = RawName(prog.arg(3));
  bool matched = false;
  for (const SlideExtent& e : catalog.entries) {
    if (!explode && e.name != wanted) continue;
    matched = true;
    StatusMsg("Extracting Slide: " + e.name);
    // On the command line the slide goes into the current directory, like
    // every other output (the program's own directory is no place for it
    // once installed); the menu names its directory in argument 0.
    const std::string dir = prog.MenuMode ? DriveAndPath(prog.arg(0)) : std::string();
    prog.slidefile = prog.LibraryCase ? std::string(tmpslide) : Makefname(dir + ExtractFileName(e.name), ".SLD");
    // The question names the file that is there, as it is spelled on disk.
    if (prog.LibraryCase || AskOverwrite(dos::HostPath(prog.slidefile))) {
      WriteSlide(lib.get(), e);
      last_extract_wrote = true;
    }
    if (!explode) break;
  }
  if (!matched) Error_and_out(kErrNotInLibraryExtract);
}

}  // namespace slide
