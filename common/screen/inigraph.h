// Graphics start-up, shared by both programs. The slide program's copy
// knows the Super VGA display type and loads its palette; the plot
// program's copy knows types 0-2 only.
#pragma once

namespace dosprog {

struct GraphicsProfile {
  bool super_vga = false;  // display type 3 ("SVGA") is known
};

// Display types: 0 Detect, 1 "8514 Low", 2 "8514 High", 3 "SVGA".
// Registers the linked-in drivers, starts graphics mode and, for the Super
// VGA driver, loads the AutoCAD palette. Returns 1 on success; 0 when the
// graphics library reported an error (graphics mode has then been left).
int StartGraphicsMode(int display_type, const GraphicsProfile& profile);

}  // namespace dosprog
