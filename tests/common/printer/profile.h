// A printer profile for the tests: its record, ports and reactions are
// plain globals a test sets and reads.
#pragma once

#include <string>

#include "common/printer/prnprofile.h"
#include "platform/printkit/printkit.h"

namespace printtest {

struct ProfileState {
  printkit::DeviceRecord record{};
  std::string library = "LANTBX.PDL";
  int orientation = 0;  // -1: taken from Ithaca_Dump's argument (Quillrun)
  int paper = -1;       // -1: no paper colour (Lanternbox)
  int text_colour = 15;
  double aspect = 1.0;
  // What the dialogue and the dump reported.
  int no_library = 0, no_memory = 0, no_port = 0, chosen = 0, empty = 0;
  std::string no_library_path;
  std::string last_status;
};
ProfileState& State();
// Fresh state: FX-85 record, counters 0.
void ResetState();

}  // namespace printtest
