// Feeds bytes to the slide reader: header, every record kind, fills, both
// byte orders, truncation. Only crashes, overruns and hangs count.
#include <cstdint>
#include <cstdio>

#include "slide/slidefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  slide::SlideReader reader(f);
  reader.ReadHeader(nullptr);
  long long start = reader.position();
  // Every record consumes at least two bytes, so a walk is bounded by the size.
  for (int pass = 0; pass < 2; ++pass) {
    size_t records = 0;
    while (reader.Next().kind != slide::RecordKind::End) {
      if (++records > size) __builtin_trap();
    }
    reader.Rewind(start);
  }
  std::fclose(f);
  return 0;
}
