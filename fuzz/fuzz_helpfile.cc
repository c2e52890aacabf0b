// Help file reader: index, pages and cross-reference splitting on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/core/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  const auto index = helpfile::ReadIndex(f);
  // Offsets and names are those ReadIndex took from the input, so page reading starts wherever the
  // bytes point, and each lookup is for a name the index holds.
  for (const helpfile::IndexEntry& e : index) {
    for (const auto& page : helpfile::ReadPages(f, e.offset))
      for (const std::string& line : page) helpfile::SplitLine(line);
    helpfile::FindName(index, e.name);
  }
  std::fclose(f);
  return 0;
}
