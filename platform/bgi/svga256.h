// The Super VGA 256-colour user driver ("ISVGA256") and the 256-colour
// palette the slide program loads into it.
#pragma once

#include "platform/bgi/graphics.h"

namespace bgi {

inline constexpr BgiDriver ISVGA256_driver{"ISVGA256"};

enum svga256_modes {
  SVGA320x200 = 0,
  SVGA640x400 = 1,
  SVGA640x480 = 2,
  SVGA800x600 = 3,
  SVGA1024x768 = 4,
};

// The driver kit's detection routine, for installuserdriver(): the mode to
// start in (SVGA800x600).
int DetectISVGA256();

// AutoCAD's colours as VGA DAC values (0..63), red, green, blue per entry:
// 0-9 the named colours, 10-249 24 hues in 15-degree steps from red, each
// at five brightnesses (63, 50, 37, 25, 12), full and half saturated,
// 250-255 a grey ramp.
extern const unsigned char (&acad_rgb)[768];

// Loads all 256 DAC registers from a 768-byte table of 6-bit values.
void dacpalette(const unsigned char* table);

}  // namespace bgi
