// Quillrun's error box and status window.
//
// Every failure is reported by code from one table; each code carries the
// help category that F1 shows while the box waits. A failure never ends the
// program: the box waits for a key and the caller gives up its operation.
#pragma once

#include <string>
#include <string_view>

#include "plot/core/errortable.h"

namespace plot {

// Shows the message in the error box, sounds the bell, waits for a key with
// the code's help category set, and closes the box. With error lines on
// (a run started with a plot file) the message is first written on
// standard error as one line "Error: <message>.", so that a script can
// tell what went wrong.
void Error_box(int code, std::string_view text = {});
void Set_error_lines(bool on);
// The line Error_box writes on standard error, without its newline: the
// whole message, not cut to the box's buffer, ending in one period.
std::string Error_line(int code, std::string_view text);

// Shows `text` centred in the status window (opened on first use); an
// empty text closes the window.
void StatusMsg(std::string_view text);

}  // namespace plot
