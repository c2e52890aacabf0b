/*
 * Supplies the printer code with a profile whose callbacks read and write one shared ProfileState.
 * A test calls ResetState, sets fields in State(), runs the dialogue or the dump, and then reads
 * the counters and the record from the same object. Printer_profile refreshes the parts that
 * depend on the state each time it is called.
 */
#include "tests/common/printer/profile.h"

#include <array>

#include "platform/printkit/shipped.h"

namespace printtest {

ProfileState& State() {
  static ProfileState s;
  return s;
}

void ResetState() {
  State() = ProfileState{};
  State().record = printkit::kShippedLantbx;
}

namespace {

// The position in this list is the port index that Ithaca_Dump is given.
constexpr std::array<const char*, 6> kPorts = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4"};

PrinterProfile Make() {
  PrinterProfile p{};
  p.library = "LANTBX.PDL";
  p.prn_file = "TESTPRN.PRN";
  p.ports = kPorts;
  // A view of the state's own record, so a choice made in the dialogue shows in State().record at
  // once.
  p.record = [] { return std::span<std::uint8_t, printkit::kDeviceSize>(State().record); };
  p.status = [](const std::string& text) { State().last_status = text; };
  p.pick_srow = 4;
  p.pick_scol = 20;
  p.pick_erow = 24;
  p.pick_ecol = 48;
  p.border_attr = [] { return 0x01; };
  p.window_attr = [] { return 0x03; };
  p.bar_attr = [] { return 0x30; };
  p.title_attr = [] { return 0x0B; };
  p.no_library = [](const std::string& path) {
    ++State().no_library;
    State().no_library_path = path;
  };
  p.no_memory = [] { ++State().no_memory; };
  p.no_port = [] { ++State().no_port; };
  p.chosen = [] { ++State().chosen; };
  p.empty_library = [] { ++State().empty; };
  p.orientation = [] { return State().orientation; };
  p.paper_colour = nullptr;
  p.box_text_colour = [] { return State().text_colour; };
  p.printer_aspect = [] { return State().aspect; };
  return p;
}

}  // namespace
}  // namespace printtest

const PrinterProfile& Printer_profile() {
  static PrinterProfile p = printtest::Make();
  // The library can be pointed elsewhere by a test.
  p.library = printtest::State().library.c_str();
  // The profile is static, so both branches must assign, or a callback set for one test would stay
  // for the next.
  if (printtest::State().orientation >= 0)
    p.orientation = [] { return printtest::State().orientation; };
  else
    p.orientation = nullptr;  // Quillrun: in Ithaca_Dump's argument
  if (printtest::State().paper >= 0)
    p.paper_colour = [] { return printtest::State().paper; };
  else
    p.paper_colour = nullptr;
  return p;
}
