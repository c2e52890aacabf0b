// Feeds bytes to the slide reader: header, every record kind, fills, both
// byte orders, truncation; then to one of the converters (DXF text or
// binary, HPGL with or without End Point and Pen Order, chosen by the
// input's size), driven without the program record. Only crashes, overruns
// and hangs count.
#include <cstdint>
#include <cstdio>

#include "common/outbuf.h"
#include "slide/convert.h"
#include "slide/slidefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  {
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
  }
  if (std::FILE* sink = std::fopen("/dev/null", "wb")) {
    std::rewind(f);
    slide::SlideReader reader(f);
    OutBuf out(sink);
    const unsigned choice = static_cast<unsigned>(size % 6);
    if (choice < 2)
      slide::WriteDxf(reader, out, choice == 1, nullptr);
    else
      slide::WriteHpgl(reader, out, {.end_point = (choice & 1) != 0, .pen_order = choice >= 4}, nullptr);
    out.Close();
  }
  std::fclose(f);
  return 0;
}
