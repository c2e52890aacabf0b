// Feeds bytes to the screen plot interpreter on the headless PC: the first
// byte picks the dialect, the rotation, the display mode and the view (from
// the whole plot to deep zoom with far pans); the rest is the plot. Only
// crashes, overruns and hangs count. Nothing is written to disk: the key
// script is empty and no snapshot is taken.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/bgi/graphics.h"
#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "plot/screen/plotscreen.h"

namespace {

void Install_machine() {
  static const bool installed = [] {
    dospc::HeadlessOptions options;
    std::string error;
    auto backend = dospc::MakeHeadlessBackend(options, error);
    if (!backend) std::abort();
    dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
    return true;
  }();
  (void)installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Install_machine();
  const std::uint8_t mode = data[0];
  int driver = (mode >> 6) & 1 ? bgi::IBM8514 : bgi::VGA;
  int graph_mode = driver == bgi::IBM8514 ? bgi::IBM8514LO : bgi::VGAHI;
  bgi::initgraph(&driver, &graph_mode, "");
  if (bgi::graphresult() != bgi::grOk) return 0;
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
  if (!f) return 0;
  plot::ScreenSettings settings;
  settings.Emulation.interface_code[0] = "HDS"[mode % 3];
  settings.Emulation.rotate = (mode >> 2) & 1;
  settings.AspectCorrection = (mode >> 7) & 1 ? 0.75 : 1.0;
  plot::DisplayView view;
  view.maxx = bgi::getmaxx();
  view.maxy = bgi::getmaxy();
  static constexpr double kZooms[] = {1.0, 0.5, 64.0, 1e6};
  view.zoom = kZooms[(mode >> 3) & 3];
  if ((mode >> 5) & 1) {
    view.panX = -2000000000;
    view.panY = 2000000000;
  }
  plot::ScreenSession session;
  plot::Plot_to_screen(f, view, settings, session);
  std::fclose(f);
  bgi::closegraph();
  return 0;
}
