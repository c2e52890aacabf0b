// Help file reader: index, pages and cross-reference splitting on any bytes.
// Besides crashes and overruns, a category always has a page, and a reader
// that reports success has read what it promised.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/core/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::vector<helpfile::IndexEntry> index;
  const dos::Status read = helpfile::ReadIndex(f, index);
  // An index is whole records after the first line: never more than fit.
  if (index.size() > size / helpfile::kRecordSize) __builtin_trap();
  if (read.ok() && size < helpfile::kRecordSize) __builtin_trap();
  for (const helpfile::IndexEntry& e : index) {
    helpfile::Pages pages;
    const dos::Status pages_read = helpfile::ReadPages(f, e.offset, pages);
    if (pages.empty() || (pages_read.ok() && e.offset >= size)) __builtin_trap();
    for (const auto& page : pages)
      for (const std::string& line : page) {
        if (line.size() > helpfile::kMaxLine) __builtin_trap();
        helpfile::SplitLine(line);
      }
    helpfile::FindName(index, e.name);
  }
  std::fclose(f);
  return 0;
}
