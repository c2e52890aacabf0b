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

// Writes the slide of `library` (the file `library_path`) into `path`: built
// beside it and renamed over it when complete, so a failed write or read, or
// an interrupt, leaves an existing file as it was and no part of a slide
// that would pass for whole.
void WriteSlide(std::FILE* library, const std::string& library_path, const SlideExtent& slide,
                const std::string& path) {
  // A link planted at the name is refused, never followed or replaced.
  dos::ReplaceFile target(path, tmpfile1, dos::TargetLinks::kRefuse);
  if (!target.ok()) Error_and_out(kErrOpenNewSlide, path);
  CopyRange(library, library_path, slide.start, slide.size, kErrOpenLibrary, target.get(), path);
  if (!target.Commit(dos::Durability::kDerived)) Error_and_out(kErrWrite, path);
}

}  // namespace

bool LastExtractWrote() { return last_extract_wrote; }

void Extract_slide() {
  last_extract_wrote = false;
  const bool explode = OptionIs('X');
  if (prog.argc() != (explode ? 3 : 4)) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  const Catalog catalog = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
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
    const std::string slidefile =
        prog.LibraryCase ? std::string(tmpslide) : Makefname(dir + ExtractFileName(e.name), ".SLD");
    // The question names the file that is there, as it is spelled on disk.
    if (prog.LibraryCase || AskOverwrite(dos::HostPath(slidefile))) {
      WriteSlide(lib.get(), slidelib, e, slidefile);
      last_extract_wrote = true;
    }
    if (!explode) break;
  }
  if (!matched) Error_and_out(kErrNotInLibraryExtract, prog.arg(3));
}

}  // namespace slide
