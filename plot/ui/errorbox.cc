/*
 * Reports failures in a box that waits for a key, and progress in a status window that stays open
 * between calls. Error_box takes its text and help category from the error table by code, and
 * writes Error_line's text to standard error first when Set_error_lines has turned that on. The
 * status window's handle and that switch are file-level state; a caller of StatusMsg must pass an
 * empty text to take the window down.
 */
#include "plot/ui/errorbox.h"

#include <cstdio>

#include "platform/cxl/cxl.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

// Window colours are text colours on black.
int Text_attr(int colour) { return cxl::Attr(colour, 0); }

cxl::WHandle status_window = 0;
bool error_lines = false;

}  // namespace

void StatusMsg(std::string_view text) {
  const Settings s;
  if (text.empty()) {
    // The window may have been closed elsewhere, so the handle is checked before use.
    if (status_window && cxl::wisopen(status_window)) {
      cxl::wactiv(status_window);
      cxl::wclose();
    }
    status_window = 0;
    return;
  }
  if (status_window && cxl::wisopen(status_window)) {
    cxl::wactiv(status_window);
  } else {
    status_window = cxl::wopen(8, 8, 10, 72, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()),
                               Text_attr(s.NormalTextColor()));
    if (!status_window) return;
    cxl::wtitle(" Status ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  }
  cxl::wclear();
  cxl::wcenters(0, Text_attr(s.NormalTextColor()), text);
}

void Set_error_lines(bool on) { error_lines = on; }

std::string Error_line(int code, std::string_view text) {
  const ErrorEntry& e = Error_entry(code);
  std::string message = e.prefix ? e.prefix : "Program error";
  message += text;
  while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
  // Trailing periods and spaces are gone by now, so "Not found. " ends as "Not found.".
  return "Error: " + message + ".";
}

void Error_box(int code, std::string_view text) {
  if (error_lines) {
    // Flushed first to keep the order when both streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", Error_line(code, text).c_str());
    std::fflush(stderr);
  }
  const Settings s;
  const int attr = Text_attr(s.ErrorTextColor());
  if (!cxl::wopen(7, 1, 13, 78, cxl::BT_SINGLE, attr, attr)) return;
  cxl::wtitle(" Error!!! Bad News!!! Bummer!!! ", cxl::TCENTER, attr);
  dospc::Machine().Beep();
  cxl::wcenters(1, attr, Error_message(code, text));
  cxl::wcenters(3, attr, ">>> Press any key to continue (or F1 for more info) <<<");
  // Must be set before the wait, or F1 would show the previous category.
  cxl::whelppcat(Error_entry(code).help);
  cxl::getxch();
  cxl::whelpopc();
  cxl::wclose();
}

}  // namespace plot
