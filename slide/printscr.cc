// Lanternbox's printing: its profile of the shared printer selection and
// screen dump.
#include "slide/printscr.h"

#include <array>

#include "common/ithdump.h"
#include "common/prnprofile.h"
#include "platform/cxl/cxl.h"
#include "platform/printkit/shipped.h"
#include "slide/error.h"
#include "slide/program.h"

namespace slide {

namespace {

// Stands for DefData's printer record until the stored defaults hold it.
printkit::DeviceRecord printer_record = printkit::kShippedLantbx;

constexpr std::array<const char*, 2> kPorts = {"LPT1", "LPT2"};

int Attr(int colour) { return cxl::Attr(colour, 0); }

const PrinterProfile kProfile = {
    .library = "LANTBX.PDL",
    .prn_file = "LANTBX.PRN",
    .ports = kPorts,
    .record = Current_printer_record,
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
    .chosen = nullptr,
    .empty_library = nullptr,
    .orientation = [] { return prog.LandscapeFlag; },
    .paper_colour = nullptr,
    .box_text_colour = [] { return prog.NormalTextColor; },
    .printer_aspect = nullptr,
};

}  // namespace

std::span<std::uint8_t, printkit::kDeviceSize> Current_printer_record() { return printer_record; }

void PrintScreen() { Ithaca_Dump(prog.PrinterPort); }

}  // namespace slide

const PrinterProfile& Printer_profile() { return slide::kProfile; }
