// Continuous plotting: watches the default directory and sends every plot
// file that arrives there.
//
// Built separately; the build defines QUILRN_HAS_CONTPLOT when the module
// is part of the program (plot/CMakeLists.txt).
#pragma once

namespace plot {

// Runs until the user presses Esc.
void Continuous_plotting();

}  // namespace plot
