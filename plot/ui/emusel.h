// "Select Plotter Emulation", the "New Plotter Definition" dialogue, and
// the reading of QUILRN.EMU that reports its faults in the error box.
#pragma once

#include <functional>

#include "plot/core/emulations.h"

namespace plot {

// Reads QUILRN.EMU into `list`, reporting a missing file (error 15) and
// each refused line (error 23). Returns the number of valid records.
int Load_emulations(EmulationList& list);

// "Select Plotter Emulation": the list of QUILRN.EMU and " Enter New
// Plotter". A choice becomes the current emulation; `changed` runs after
// each change (the main menu redraws its panel), before the save question.
void Select_plotter_emulation(const std::function<void()>& changed);

// The "New Plotter Definition" dialogue; true when a valid record was
// entered (whether or not it was appended to QUILRN.EMU).
bool New_plotter_definition(PlotterEmulation& record);

}  // namespace plot
