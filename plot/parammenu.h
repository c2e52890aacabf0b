// The "Set Operating Parameters" menu.
//
// Built separately; the build defines QUILRN_HAS_PARAMMENU when the module
// is part of the program (plot/CMakeLists.txt).
#pragma once

namespace plot {

// Returns when the user leaves it with Escape; asks the save question when
// a setting was changed.
void Parameter_Menu();

}  // namespace plot
