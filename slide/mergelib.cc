#include <string_view>
#include <unordered_set>

#include "common/core/filenames.h"
#include "slide/error.h"
#include "slide/libwrite.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

// The second library's slides are copied straight from it after the first
// library's slides: its whole catalog is known before anything is written,
// so no second temporary file is needed.
void Merge_libs() {
  if (prog.argc() != 4) Error_and_out(kErrArgCount);
  const std::string slidelib = Makefname(prog.arg(2), ".SLB");
  dos::File lib = OpenOrFail(slidelib, kErrOpenLibrary);
  const std::string slidelib2 = Makefname(prog.arg(3), ".SLB");
  dos::File lib2 = OpenOrFail(slidelib2, kErrOpenLibrary2);
  LibraryWriter out(slidelib, kErrOpenTemp);
  out.Header(ReadHeader(lib.get()).data());
  const Catalog first = ReadCatalog(lib.get(), slidelib, kErrOpenLibrary);
  const Catalog second = ReadCatalog(lib2.get(), slidelib2, kErrOpenLibrary2);

  const std::size_t unique = Non_dups_in_lib2(first, second);
  if (unique == 0) Error_and_out(kErrNoUniqueEntries);

  std::unordered_set<std::string_view> in_first;
  in_first.reserve(first.entries.size());
  for (const SlideExtent& e : first.entries) in_first.insert(e.name);

  out.BeginCatalog(first.entries.size() + unique);
  StatusMsg("Updating catalog...");
  for (const SlideExtent& e : first.entries) out.Entry(e.name, e.size);
  std::vector<const SlideExtent*> added;
  added.reserve(unique);
  for (const SlideExtent& e : second.entries) {
    if (in_first.contains(e.name)) {
      StatusMsg("Duplicate Slide not Added: " + e.name);
      continue;
    }
    StatusMsg("Adding Slide: " + e.name);
    out.Entry(e.name, e.size);
    added.push_back(&e);
  }
  out.EndCatalog();
  StatusMsg("Copying Original Slides...");
  for (const SlideExtent& e : first.entries) out.Copy(lib.get(), slidelib, e.start, e.size, kErrOpenLibrary);
  StatusMsg("Merging Temporary Files...");
  for (const SlideExtent* e : added) out.Copy(lib2.get(), slidelib2, e->start, e->size, kErrOpenLibrary2);
  out.Commit();
}

}  // namespace slide
