// Commands an interpreter does not act on: the output family, recognised
// commands (skipped with their parameters) and unknown ones.
//
// Both interpreters end their token tests with Skip_command:
//   1. A token whose first character is that of the output-family slot (O,
//      DM/PL E) is skipped: HPGL and SPGL up to the terminator (consumed) or
//      the next letter (pushed back, as these commands take no parameters);
//      DM/PL up to its terminator, and the numbers that follow (its
//      parameters).
//   2. A token found in the dialect's table is recognised and its parameters
//      skipped whatever they are, leaving the stream at the next command. In
//      HPGL that is up to the terminator or the next letter, with quoted
//      strings (which may hold ';' and letters) skipped whole; CO's comment,
//      BL's and WD's label text and SM's symbol character are taken by their
//      own rules. In DM/PL and SPGL the numbers that follow are its
//      parameters (never coordinates) and are skipped; an SPGL ';' after them
//      is consumed.
//   3. Anything else is unknown; nothing more is read. The interpreters
//      report it ("Unrecognized plot command: " and the token).
// Text that never ends is ended by the end of the file.
#pragma once

#include "plot/core/plotread.h"
#include "plot/core/plotstate.h"

namespace plot {

// Told about every command rules 1 and 2 skip, e.g. for the translator's log
// of ignored commands or for copying them into a zoomed plot.
class IgnoredListener {
 public:
  virtual ~IgnoredListener() = default;
  // `slot` is kSlotOutputFamily for rule 1.
  virtual void Ignored_command(const Token& token, int slot) = 0;
  // Each parameter character skipped, in file order; the consumed command
  // terminator and label terminator are not passed.
  virtual void Ignored_text(unsigned char c) {}
};

enum class CommandKind : std::uint8_t { OutputFamily, Ignored, Unknown, End };

struct SkipResult {
  CommandKind kind = CommandKind::Unknown;
  int slot = -1;  // the matching slot (first in slot order), else -1
};

// `token` was just read with Read_mnemonic. An end-of-file token gives End
// and reads nothing.
SkipResult Skip_command(PlotReader& r, const PlotState& state, const Token& token, IgnoredListener* listener = nullptr);

}  // namespace plot
