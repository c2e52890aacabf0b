// Update and remove: the two operations made of two others.
#include "common/core/filenames.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

// Delete and add composed into one new library, committed once: when the
// slide file cannot be added the old entry is still there.
void Update_slide() {
  if (prog.argc() != 4) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  LibraryWriter out(slidelib, kErrOpenTemp);
  out.Header(ReadHeader(lib.get()).data());
  const Catalog old = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
  const std::vector<const SlideExtent*> kept = EntriesWithout(old, RawName(prog.arg(3)), prog.arg(3));
  StatusMsg("Scrunching up slides...");

  const std::vector<std::string> slides{prog.arg(3)};
  out.BeginCatalog(kept.size() + slides.size());
  for (const SlideExtent* e : kept) out.Entry(e->name, e->size);
  StatusMsg("Updating Catalog...");
  const std::vector<std::uint64_t> sizes = WriteNewEntries(out, slides);
  out.EndCatalog();
  StatusMsg("Copying original slides...");
  for (const SlideExtent* e : kept) out.Copy(lib.get(), slidelib, e->start, e->size, kErrOpenLibrary);
  CopyNewSlides(out, slides, sizes);
  out.Commit();
}

void Remove_slide() {
  Extract_slide();
  if (LastExtractWrote()) Delete_slide();
}

}  // namespace slide
