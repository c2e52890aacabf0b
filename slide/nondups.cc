#include <string_view>
#include <unordered_set>

#include "slide/libwrite.h"

namespace slide {

std::size_t Non_dups_in_lib2(const Catalog& slidelib, const Catalog& slidefile) {
  std::unordered_set<std::string_view> first;
  first.reserve(slidelib.entries.size());
  for (const SlideExtent& e : slidelib.entries) first.insert(e.name);
  std::size_t count = 0;
  for (const SlideExtent& e : slidefile.entries)
    if (!first.contains(e.name)) ++count;
  return count;
}

}  // namespace slide
