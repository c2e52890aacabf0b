#include "plot/screen/displayview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plot {
namespace {

// Get_One_Char's values of the keys of the view.
constexpr int kF1 = -0x3B, kHome = -0x47, kUp = -0x48, kPgUp = -0x49, kLeft = -0x4B, kRight = -0x4D,
              kEnd = -0x4F, kDown = -0x50, kPgDn = -0x51, kIns = -0x52, kDel = -0x53;
constexpr int kBackspace = 8, kEscape = 27;

// Offsets truncate toward zero; far beyond 32 bits (deep zoom, a zoom that
// ran to infinity on an empty plot) they stop at the edge instead of
// wrapping round, and a NaN is no offset.
std::int32_t Offset(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), kMin, kMax));
}

void Save_all(const DisplayView& view, SavedView& previous) {
  previous.zoom = view.zoom;
  previous.panX = view.panX;
  previous.panY = view.panY;
}

void Save_pan(const DisplayView& view, SavedView& previous) {
  previous.panX = view.panX;
  previous.panY = view.panY;
}

}  // namespace

ViewAction View_key(int key, DisplayView& view, SavedView& previous) {
  const double w = view.maxx + 1.0, h = view.maxy + 1.0;
  const double zoom = view.zoom;
  switch (key) {
    case kUp:
      previous.panY = view.panY;
      view.panY = Offset(h * 0.5 + view.panY);
      return ViewAction::kRedraw;
    case kDown:
      previous.panY = view.panY;
      view.panY = Offset(view.panY - h * 0.5);
      return ViewAction::kRedraw;
    case kLeft:
      previous.panX = view.panX;
      view.panX = Offset(w * 0.5 + view.panX);
      return ViewAction::kRedraw;
    case kRight:
      previous.panX = view.panX;
      view.panX = Offset(view.panX - w * 0.5);
      return ViewAction::kRedraw;
    case '+':
      Save_all(view, previous);
      view.panX = Offset(w * 0.5 * zoom + view.panX);
      view.panY = Offset(h * 0.5 * zoom + view.panY);
      view.zoom = 2.0 * zoom;
      return ViewAction::kRedraw;
    case '-':
      Save_all(view, previous);
      view.panX = Offset(view.panX - w * 0.25 * zoom);
      view.panY = Offset(view.panY - h * 0.25 * zoom);
      view.zoom = 0.5 * zoom;
      return ViewAction::kRedraw;
    case kHome:
      Save_pan(view, previous);
      view.panX = 0;
      view.panY = 0;
      return ViewAction::kRedraw;
    case kEnd:
      Save_pan(view, previous);
      view.panX = 0;
      view.panY = Offset(h * (zoom - 1));
      return ViewAction::kRedraw;
    case kPgUp:
      Save_pan(view, previous);
      view.panX = Offset(w * (zoom - 1));
      view.panY = 0;
      return ViewAction::kRedraw;
    case kPgDn:
      Save_pan(view, previous);
      view.panX = Offset(w * (zoom - 1));
      view.panY = Offset(h * (zoom - 1));
      return ViewAction::kRedraw;
    case kIns:
      Save_pan(view, previous);
      view.panX = Offset(w * (zoom - 1) * 0.5);
      view.panY = Offset(h * (zoom - 1) * 0.5);
      return ViewAction::kRedraw;
    case kDel:
      Save_all(view, previous);
      view.panX = view.panY = 0;
      view.zoom = 1.0;
      return ViewAction::kRedraw;
    case kBackspace:
      view.zoom = previous.zoom;
      view.panX = previous.panX;
      view.panY = previous.panY;
      return ViewAction::kRedraw;
    case kEscape: return ViewAction::kNothing;
    case kF1: return ViewAction::kHelp;
    case '*': return ViewAction::kDump;
    case 'P':
    case 'p': return ViewAction::kZoomedPlot;
    case 'D':
    case 'd': return ViewAction::kZoomedDxf;
    default: return ViewAction::kLeave;
  }
}

void Zoom_window(DisplayView& view, SavedView& previous, int x1, int y1, int x2, int y2) {
  Save_all(view, previous);
  const double old_zoom = view.zoom;
  const double s = std::min(static_cast<double>(view.maxy) / std::abs(y1 - y2),
                            static_cast<double>(view.maxx) / std::abs(x1 - x2));
  view.zoom = old_zoom * s;
  view.panX = Offset(std::min(x1, x2) + static_cast<double>(view.panX));
  view.panY = Offset(std::min(y1, y2) + static_cast<double>(view.panY));
  view.panX = Offset(view.panX * view.zoom / old_zoom);
  view.panY = Offset(view.panY * view.zoom / old_zoom);
}

void Pan_line(DisplayView& view, SavedView& previous, int x1, int y1, int x2, int y2) {
  Save_all(view, previous);
  view.panX = Offset(view.panX - (static_cast<double>(x2) - x1));
  view.panY = Offset(view.panY - (static_cast<double>(y2) - y1));
}

}  // namespace plot
