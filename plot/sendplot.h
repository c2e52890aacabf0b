// Sending plots to the plotter.
//
// Built separately; the build defines QUILRN_HAS_SENDPLOT when the module
// is part of the program (plot/CMakeLists.txt).
#pragma once

#include <string_view>

namespace plot {

// Sends one plot framed by the header and trailer files of the settings.
// `ask` shows the ready prompt before the first file, `report` the
// completion window after the last. 1 when all went well, 0 otherwise.
int Plot_file(std::string_view path, bool ask, bool report);

// Removes the serial-port interrupt handlers of the plotter link if a
// transfer has installed them (the Ctrl-Break handler's clean-up).
void Remove_plotter_handlers();

}  // namespace plot
