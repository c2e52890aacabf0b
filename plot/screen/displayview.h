// The display's view and how its keys and mouse gestures change it: pan by
// half screens, zoom by two, the corners and the centre of the enlarged
// drawing, the initial and the previous view, the zoom window and the pan
// line.
#pragma once

#include <cstdint>

#include "plot/core/translate.h"

namespace plot {

// The previous view. Each change saves the fields it is about to change, and
// only those, so one previous view is kept field by field.
struct SavedView {
  double zoom = 1.0;
  std::int32_t panX = 0, panY = 0;
  friend bool operator==(const SavedView&, const SavedView&) = default;
};

// What a key of the view asks for.
enum class ViewAction : std::uint8_t {
  kRedraw,      // the view changed: draw it
  kNothing,     // Esc
  kHelp,        // F1: the list of keys
  kDump,        // *: the screen to the printer
  kZoomedPlot,  // P
  kZoomedDxf,   // D
  kLeave,       // any other key (the help names Return)
};

// Applies `key` (Get_One_Char's value: a character, or minus the scan code)
// to `view` on its screen of view.maxx x view.maxy.
ViewAction View_key(int key, DisplayView& view, SavedView& previous);

// The mouse zoom window from (x1, y1) to (x2, y2): its smaller side's ratio
// to the screen's becomes the new magnification and its corner the view's.
// REQUIRES: x1 != x2 and y1 != y2.
void Zoom_window(DisplayView& view, SavedView& previous, int x1, int y1, int x2, int y2);
// The pan line from (x1, y1) to (x2, y2): the picture moves with it.
void Pan_line(DisplayView& view, SavedView& previous, int x1, int y1, int x2, int y2);

}  // namespace plot
