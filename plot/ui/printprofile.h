// Quillrun's printer selection and screen dump: its profile of the shared
// ones (common/printer/prnprofile.h, defined in printprofile.cc) and the Parameter
// Menu's "Change Installed Printer".
#pragma once

namespace plot {

// Pick_Printer from the Parameter Menu, its panel drawn again afterwards.
void Change_installed_printer();

}  // namespace plot
