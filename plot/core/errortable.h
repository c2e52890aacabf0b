// Quillrun's table of error codes: each code's message prefix and the help
// category F1 shows for it. The box that shows them is plot/ui/errorbox.h;
// the translator reports through the table without drawing anything.
#pragma once

#include <string>
#include <string_view>

namespace plot {

inline constexpr int kErrorSlots = 31;

struct ErrorEntry {
  const char* prefix;  // null for the codes that are not used
  int help;
};

// Codes 0..30.
const ErrorEntry& Error_entry(int code);

// The box's message: the code's prefix followed by `text`, kept within the
// box's 76 columns (a long text loses its middle, marked "...").
std::string Error_message(int code, std::string_view text);

}  // namespace plot
