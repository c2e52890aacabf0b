// A tiny program for the window test (sdl_window_test.sh): reads a key in
// text mode, then a mouse click in graphics mode, then waits for Ctrl-C.
// Prints what it saw; exits 0 from the break handler, 1 on a timeout.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/pc/backend.h"
#include "platform/pc/pc.h"

namespace {

constexpr uint64_t kTimeoutMs = 20000;

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

int main() {
  dospc::PC& pc = dospc::Machine();
  std::printf("backend %s\n", pc.backend().Name());
  std::fflush(stdout);
  pc.SetBreakHandler([] {
    Say("break");
    std::exit(0);
  });
  const char* prompt = "Press a key";
  for (int i = 0; prompt[i]; ++i) pc.SetCell(0, i, {static_cast<uint8_t>(prompt[i]), 0x1F});
  const uint64_t start = pc.NowMs();
  while (!pc.KeyWaiting()) {
    if (pc.NowMs() - start > kTimeoutMs) return 1;
    pc.Idle();
  }
  std::printf("key %04X\n", pc.ReadKey());
  std::fflush(stdout);

  int gd = bgi::VGA, gm = bgi::VGAHI;
  bgi::initgraph(&gd, &gm, "");
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(10, 10, 629, 469);
  pc.MouseReset();
  pc.MouseShow();
  pc.DelayMs(200);  // lets the window take its new size before the click
  Say("graphics");
  for (;;) {
    const dospc::ButtonInfo released = pc.MouseReleases(0);
    if (released.count) {
      std::printf("click %d %d\n", released.x, released.y);
      std::fflush(stdout);
      break;
    }
    if (pc.NowMs() - start > 2 * kTimeoutMs) return 1;
    pc.Idle();
  }
  while (pc.NowMs() - start < 3 * kTimeoutMs) {
    if (pc.KeyWaiting()) {
      std::printf("key %04X\n", pc.ReadKey());
      std::fflush(stdout);
    }
    pc.Idle();
  }
  return 1;
}
