// Lanternbox's profile of the shared printer selection and screen dump.
// Compiled into each program and test that links slideops (its
// CMakeLists.txt), so the printer library always finds it.
#include <array>

#include "common/printer/prnprofile.h"
#include "platform/cxl/cxl.h"
#include "slide/error.h"
#include "slide/program.h"
#include "slide/savedef.h"

namespace slide {

namespace {

constexpr std::array<const char*, 2> kPorts = {"LPT1", "LPT2"};

int Attr(int colour) { return cxl::Attr(colour, 0); }

const PrinterProfile kProfile = {
    .library = "LANTBX.PDL",
    .prn_file = "LANTBX.PRN",
    .ports = kPorts,
    .record = Def_printer_record,
    .status = [](const std::string& text) { StatusMsg(text); },
    .pick_srow = 4,
    .pick_scol = 20,
    .pick_erow = 24,
    .pick_ecol = 48,
    .border_attr = [] { return Attr(prog.MenuGraphicsColor); },
    .window_attr = [] { return Attr(prog.NormalTextColor); },
    .bar_attr = [] { return prog.HighlightAttr; },
    .title_attr = [] { return Attr(prog.BoldTextColor); },
    .no_library = [](const std::string&) { Error_and_out(kErrOpenPdl); },
    .no_memory = [] { Error_and_out(kErrNoMemory); },
    .no_port = [] { Error_and_out(kErrOpenPrinterPort); },
    // "Save Settings" becomes available.
    .chosen = [] { prog.ChangesPending = 1; },
    .empty_library = nullptr,
    .orientation = [] { return prog.LandscapeFlag; },
    .paper_colour = nullptr,
    .box_text_colour = [] { return prog.NormalTextColor; },
    .printer_aspect = nullptr,
};

}  // namespace

}  // namespace slide

const PrinterProfile& Printer_profile() { return slide::kProfile; }
