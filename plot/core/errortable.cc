/*
 * Gives each error code its message prefix and help category, and builds the one-line message.
 * Error_message gets the prefix from Error_entry and fits the caller's text into the columns left,
 * dropping the middle of a text that is too long.
 */
#include <array>

#include "plot/core/errortable.h"

namespace plot {
namespace {

// The position in the table is the error code, so an unused code keeps its empty entry. Help
// numbers do not follow the codes: code 21 has 76 and code 23 has 75.
constexpr std::array<ErrorEntry, kErrorSlots> kErrors = {{
    {"Plot file not found: ", 53},
    {nullptr, 0},
    {"No supported graphics mode found.", 55},
    {"Scale command encountered and scaling points not set.", 56},
    {"You must select a plot file first!!", 57},
    {"Plotter information is invalid: ", 58},
    {"Unable to update .EXE file.  Defaults not saved. Code: ", 59},
    {"Plotter timed out.", 60},
    {nullptr, 0},
    {"Can't update emulation file.  Plotter not saved.", 62},
    {"Can't delete plotfile: ", 63},
    {nullptr, 0},
    {"Error creating zoomed plot file: ", 65},
    {"Can't open temp file: ", 66},
    {"Can't open DXF file: ", 67},
    {"Can't find emulation file: ", 68},
    {nullptr, 0},
    {"Can't open ignored command log file: ", 70},
    {"Unrecognized plot command: ", 71},
    {"Can't open help file: ", 72},
    {"Not enough memory available for: ", 73},
    {"Can't open printer definition library: ", 76},
    {"Can't open printer.  Online?", 77},
    {"Emulation file error: ", 75},
    {"Directory name invalid: ", 100},
    {"Error plotting to parallel port: ", 102},
    {"Error renaming plotted file: ", 107},
    {"Maximum Zoom Exceeded.", 115},
    {"Label Terminator Not Found.", 116},
    {nullptr, 0},
    {"Key not found in help file: ", 74},
}};

// The box shows one line of 76 columns (wcenters shows nothing of a longer
// one); the 80-character message buffer holds that with room to spare.
constexpr std::size_t kMessageLimit = 76;

}  // namespace

// Codes out of range share one static empty entry, so the reference returned stays valid.
const ErrorEntry& Error_entry(int code) {
  static constexpr ErrorEntry kUnused{nullptr, 0};
  return code >= 0 && code < kErrorSlots ? kErrors[static_cast<std::size_t>(code)] : kUnused;
}

// Code 0 has a prefix of 21 characters, which leaves 55. A text of 60 then keeps 26 characters at
// each end around the dots, 76 columns in all.
std::string Error_message(int code, std::string_view text) {
  const ErrorEntry& e = Error_entry(code);
  std::string message = e.prefix ? e.prefix : "";
  const std::size_t room = kMessageLimit > message.size() ? kMessageLimit - message.size() : 0;
  if (text.size() <= room) {
    message += text;
  } else if (room > 3) {
    // Keep both ends of an over-long path: its start and its file name.
    const std::size_t tail = (room - 3) / 2 + (room - 3) % 2;
    message += text.substr(0, room - 3 - tail);
    message += "...";
    message += text.substr(text.size() - tail);
  }
  return message;
}

}  // namespace plot
