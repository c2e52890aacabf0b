// Feeds bytes to the catalog reader, the whole catalog and entry by entry,
// and to the name lookup, without the program record. Besides crashes and
// hangs: the two walks must agree, names are 1 to 32 bytes, entries no more
// than the bytes hold, and the lookup finds what the walk read and keeps the
// stream's position.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "slide/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::vector<slide::CatalogEntry> entries;
  if (!slide::ReadCatalogEntries(f, &entries).ok()) __builtin_trap();  // memory never fails to read
  if (entries.size() > size / slide::kCatalogEntrySize) __builtin_trap();

  std::fseek(f, slide::kLibraryHeaderSize, SEEK_SET);
  size_t i = 0;
  for (slide::CatalogEntry e; slide::Read_dir_entry(f, &e).ok(); ++i) {
    if (i >= entries.size() || e.name != entries[i].name || e.offset != entries[i].offset) __builtin_trap();
    if (e.name.empty() || e.name.size() > static_cast<size_t>(slide::kNameFieldSize)) __builtin_trap();
    if (i < 8) {
      const long here = std::ftell(f);
      if (!slide::Entry_in_slb(f, e.name) || std::ftell(f) != here) __builtin_trap();
    }
  }
  if (i != entries.size()) __builtin_trap();
  std::fclose(f);
  return 0;
}
