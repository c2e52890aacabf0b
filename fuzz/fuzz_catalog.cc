// Feeds bytes to the catalog walk as every library operation performs it,
// with the extents computed from the offsets.
#include <cstdint>
#include <cstdio>

#include "slide/catalog.h"
#include "slide/program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::fseek(f, slide::kLibraryHeaderSize, SEEK_SET);
  size_t entries = 0;
  for (slide::Read_dir_entry(f); !slide::prog.NAME.empty(); slide::Read_dir_entry(f)) {
    if (slide::prog.NAME.size() > static_cast<size_t>(slide::kNameFieldSize)) __builtin_trap();
    if (++entries > size / slide::kCatalogEntrySize + 1) __builtin_trap();
    slide::Entry_in_slb(f);  // must keep the position
  }
  std::fclose(f);
  return 0;
}
