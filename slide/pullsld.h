// "Pull in Slides": slide files picked one after the other from a file list
// and each added to the selected library.
#pragma once

#include <string>

namespace slide {

// Shown when a file list cannot read its directory.
inline constexpr char kBadDirectoryMessage[] = "Dos Error.  Check the directory name.";

// `library` is the library's drive, directory and name without extension;
// `directory` the one listed first (the list follows the directory of each
// pick). Runs until Escape; an error in one pick is shown and the next pick
// goes on. Does nothing when a pull is already running.
void Pull_Slides(const std::string& library, const std::string& directory);

}  // namespace slide
