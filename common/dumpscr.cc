#include "common/dumpscr.h"

#include <string>

#include "platform/bgi/graphics.h"
#include "platform/dos/dosfs.h"
#include "platform/ports/ports.h"

const char* PrinterDevice(int printer) {
  static std::string device;
  device = ports::HostName(ports::Lpt(printer == 1 ? 2 : 1));
  return device.c_str();
}

void Dump_screen_to(std::FILE* out) {
  using namespace bgi;
  const int W = getmaxx(), H = getmaxy();
  const int rows = H <= 200 ? 4 : H <= 350 ? 6 : H <= 480 ? 8 : 16;
  const int density = W > 720 ? 7 : W <= 640 ? 4 : 6;
  auto set = [&](int x, int y) { return y <= H && getpixel(x, y) != 0; };
  for (int y = 0; y < H; y += rows) {
    std::fputs("\x1b" "1", out);
    std::fputc(27, out);
    std::fputc('*', out);
    std::fputc(density, out);
    std::fputc(W & 0xFF, out);
    std::fputc((W >> 8) & 0xFF, out);
    for (int x = 0; x < W; ++x) {
      int byte = 0;
      switch (rows) {
        case 4:
          for (int i = 0; i < 4; ++i)
            if (set(x, y + i)) byte |= 0x80 >> (2 * i);
          break;
        case 6: {
          // Rows 3 and 6 of the pass are printed twice to fill 8 pins.
          static const int kRow[8] = {0, 1, 2, 2, 3, 4, 5, 5};
          for (int i = 0; i < 8; ++i)
            if (set(x, y + kRow[i])) byte |= 0x80 >> i;
          break;
        }
        case 8:
          for (int i = 0; i < 8; ++i)
            if (set(x, y + i)) byte |= 0x80 >> i;
          break;
        default:
          // Each pin stands for two screen rows: set when either is.
          for (int i = 0; i < 8; ++i)
            if (set(x, y + 2 * i) || set(x, y + 2 * i + 1)) byte |= 0x80 >> i;
          break;
      }
      std::fputc(byte, out);
    }
    std::fputc(10, out);
  }
  std::fputc(12, out);
  std::fputs("\x1b" "2", out);
}

bool Dump_screen(int printer) {
  // A port device exists already; a plain file standing in for it is made.
  dos::File out = dos::Open(PrinterDevice(printer), "ab");
  if (!out) return false;
  Dump_screen_to(out.get());
  std::FILE* f = out.release();
  bool good = std::fflush(f) == 0 && !std::ferror(f);
  return std::fclose(f) == 0 && good;
}
