/*
 * Registers the linked-in drivers, then turns the display type into a driver and mode for
 * initgraph; a type without its own case leaves DETECT in force. An error from graphresult closes
 * graphics again and gives 0.
 */
#include "common/screen/inigraph.h"

#include <cstdlib>
#include <initializer_list>

#include "common/screen/graphdrv.h"
#include "platform/bgi/graphics.h"
#include "platform/bgi/svga256.h"

namespace dosprog {

int StartGraphicsMode(int display_type, const GraphicsProfile& profile) {
  using namespace bgi;
  for (const BgiDriver* d : {&CGA_driver, &EGAVGA_driver, &Herc_driver, &IBM8514_driver})
    if (registerbgidriver(*d) < 0) std::exit(1);
  int driver = DETECT, mode = 0;
  switch (display_type) {
    case 1: driver = IBM8514; mode = IBM8514LO; break;
    case 2: driver = IBM8514; mode = IBM8514HI; break;
    case 3:
      if (profile.super_vga) {
        installuserdriver("ISVGA256", DetectISVGA256);
        if (registerbgidriver(ISVGA256_driver) < 0) std::exit(1);
      }
      break;
    default: break;
  }
  initgraph(&driver, &mode, "");
  // initgraph writes back the driver it settled on, so after DETECT this holds a real driver
  // number, which the palette test below needs.
  GraphDriver = driver;
  if (graphresult() != grOk) {
    closegraph();
    return 0;
  }
  if (profile.super_vga && GraphDriver == 134) dacpalette(acad_rgb);
  return 1;
}

}  // namespace dosprog
