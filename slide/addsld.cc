#include <string_view>
#include <unordered_set>

#include "common/core/filenames.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

void Add_slide() {
  if (prog.argc() < 4) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  LibraryWriter out(slidelib, kErrOpenTemp);
  out.Header(ReadHeader(lib.get()).data());
  const Catalog old = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
  const std::vector<std::string> slides = SlideArguments();

  std::unordered_set<std::string> adding;
  for (const std::string& slide : slides) adding.insert(RawName(slide));
  for (const SlideExtent& e : old.entries) {
    if (adding.contains(e.name)) Error_and_out(kErrAlreadyInLibrary, e.name);
  }

  out.BeginCatalog(old.entries.size() + slides.size());
  for (const SlideExtent& e : old.entries) out.Entry(e.name, e.size);
  StatusMsg("Updating Catalog...");
  const std::vector<std::uint64_t> sizes = WriteNewEntries(out, slides);
  out.EndCatalog();
  StatusMsg("Copying original slides...");
  for (const SlideExtent& e : old.entries) out.Copy(lib.get(), slidelib, e.start, e.size, kErrOpenLibrary);
  CopyNewSlides(out, slides, sizes);
  out.Commit();
}

}  // namespace slide
