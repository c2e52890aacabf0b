// Quillrun's profile of the shared printer selection and screen dump.
#include "plot/ui/printprofile.h"

#include <array>
#include <string>

#include "common/core/filenames.h"
#include "common/printer/pickprn.h"
#include "common/windows/pickcols.h"
#include "common/printer/prnprofile.h"
#include "platform/cxl/cxl.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/parammenu.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

// Port indices 0-5; 6 and up is the file QUILRN.PRN.
constexpr std::array<const char*, 6> kPorts = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4"};

int Attr(int colour) { return cxl::Attr(colour, 0); }

const PrinterProfile kProfile = {
    .library = "QUILRN.PDL",
    .prn_file = "QUILRN.PRN",
    .ports = kPorts,
    .record = [] { return Settings().PrinterRecord(); },
    .status = [](const std::string& text) { StatusMsg(text); },
    .pick_srow = 3,
    .pick_scol = 20,
    .pick_erow = 24,
    .pick_ecol = 58,
    .border_attr = [] { return Attr(Settings().MenuGraphicsColor()); },
    .window_attr = [] { return Attr(Settings().NormalTextColor()); },
    .bar_attr = [] { return Settings().HighlightAttr(); },
    .title_attr = [] { return Attr(Settings().BoldTextColor()); },
    // The library's path is a file's: shortened as a file name, so that it
    // does not get a directory's trailing separator.
    .no_library = [](const std::string& path) { Error_box(21, Short_Name(path, 30)); },
    .no_memory = [] { Error_box(20, "All Printers"); },
    .no_port = [] { Error_box(22); },
    .chosen =
        [] {
          ChangesPending = true;
          Show_Parameters(1);
        },
    .empty_library = [] { Show_Parameters(1); },
    .orientation = nullptr,
    .paper_colour = [] { return dosprog::Color_number(Settings().GraphicsBackground()); },
    .box_text_colour = [] { return Settings().NormalTextColor(); },
    .printer_aspect = [] { return Settings().PrintAspect(); },
};

}  // namespace

void Change_installed_printer() {
  // A choice marks changes pending and redraws the panel (the profile's
  // `chosen`); after Escape the panel is drawn again as well.
  Pick_Printer();
  Show_Parameters(1);
}

}  // namespace plot

const PrinterProfile& Printer_profile() { return plot::kProfile; }
