#include "common/core/filenames.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

std::vector<const SlideExtent*> EntriesWithout(const Catalog& catalog, const std::string& name,
                                               const std::string& argument) {
  StatusMsg("Searching catalog...");
  std::vector<const SlideExtent*> kept;
  kept.reserve(catalog.entries.size());
  for (const SlideExtent& e : catalog.entries) {
    if (e.name == name)
      StatusMsg("Deleting Slide: " + e.name);
    else
      kept.push_back(&e);
  }
  if (kept.size() == catalog.entries.size()) Error_and_out(kErrNotInLibraryUpdate, argument);
  return kept;
}

// Every entry of the name goes (a library made with the same slide twice
// holds it twice); the slides that stay close up in catalog order.
void Delete_slide() {
  if (prog.argc() != 4) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  LibraryWriter out(slidelib, kErrOpenTemp);
  out.Header(ReadHeader(lib.get()).data());
  const Catalog old = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
  const std::vector<const SlideExtent*> kept = EntriesWithout(old, RawName(prog.arg(3)), prog.arg(3));

  out.BeginCatalog(kept.size());
  for (const SlideExtent* e : kept) out.Entry(e->name, e->size);
  out.EndCatalog();
  StatusMsg("Scrunching up slides...");
  for (const SlideExtent* e : kept) out.Copy(lib.get(), slidelib, e->start, e->size, kErrOpenLibrary);
  out.Commit();
}

}  // namespace slide
