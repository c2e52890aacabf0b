// The help box of the graphics views: a framed box titled "Help" drawn over
// the picture, a few lines of text, a key to go on, and the picture back as
// it was. Each program brings its own profile: where the box stands, its
// colours and its lines.
#pragma once

#include <vector>

namespace dosprog {

struct GraphicsHelpLine {
  int y;             // below the box's top
  const char* text;  // at 20 pixels from its left
};

struct GraphicsHelpBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Colour numbers: the box and the gap in the frame under the title, the
  // frame, the title, the text.
  int fill = 0, frame = 15, title = 15, text = 15;
  std::vector<GraphicsHelpLine> lines;
};

// Draws the box, waits for a key, puts the picture back and restores the
// position, colour, line and fill settings. When the picture under the box
// cannot be kept, "Not enough memory!" is written in the corner and the bell
// sounds instead.
void Show_graphics_help(const GraphicsHelpBox& box);

}  // namespace dosprog
