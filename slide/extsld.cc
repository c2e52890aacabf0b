#include <cctype>

#include "common/filenames.h"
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

// Writes the slide into prog.slidefile. A file left half written by a failed
// write or read is removed: it would pass for a whole slide.
void WriteSlide(std::FILE* library, const SlideExtent& slide) {
  struct Partial {
    dos::File file;
    bool done = false;
    ~Partial() {
      if (done) return;
      file.reset();
      dos::Remove(prog.slidefile);
    }
  };
  dos::File file = dos::Open(prog.slidefile, "wb");
  if (!file) Error_and_out(kErrOpenNewSlide);
  Partial target{std::move(file)};
  CopyRange(library, slide.start, slide.size, target.file.get(), kErrOpenLibrary, prog.slidefile);
  std::FILE* f = target.file.release();
  bool good = std::fflush(f) == 0 && !std::ferror(f);
  good = std::fclose(f) == 0 && good;
  if (!good) {
    prog.failed_file = prog.slidefile;
    Error_and_out(kErrWrite);
  }
  target.done = true;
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
    // Only the entry's bare name goes into the target directory, whatever
    // path a foreign catalog name carries.
    prog.slidefile =
        prog.LibraryCase ? std::string(tmpslide) : Makefname(DriveAndPath(prog.arg(0)) + ExtractFileName(e.name), ".SLD");
    if (prog.LibraryCase || AskOverwrite(prog.slidefile)) {
      WriteSlide(lib.get(), e);
      last_extract_wrote = true;
    }
    if (!explode) break;
  }
  if (!matched) Error_and_out(kErrNotInLibraryExtract);
}

}  // namespace slide
