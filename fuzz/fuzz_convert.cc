// Feeds bytes to the converters, driven without the program record: DXF
// text or binary, HPGL with or without End Point and Pen Order, chosen by
// the input's size. A target of its own because each conversion prepares
// its coordinate texts first, which would slow the reader's fuzzing down.
// Only crashes, overruns and hangs count.
#include <cstdint>
#include <cstdio>

#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/slidefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  if (std::FILE* sink = std::fopen("/dev/null", "wb")) {
    slide::SlideReader reader(f);
    OutBuf out(sink);
    const unsigned choice = static_cast<unsigned>(size % 6);
    if (choice < 2)
      slide::WriteDxf(reader, out, choice == 1, nullptr);
    else
      slide::WriteHpgl(reader, out, {.end_point = (choice & 1) != 0, .pen_order = choice >= 4}, nullptr);
    (void)out.Close();
  }
  std::fclose(f);
  return 0;
}
