#pragma once

#include <string_view>

namespace slide {
// Prints the usage text on standard output and ends the run with status 1.
[[noreturn]] void Usage();
// Writes the usage text on standard output.
void PrintUsage();

// `--help`, `-h` and `--version` as the first argument, before anything
// else: the usage text (or the program's name and version) on standard
// output. True when `arg` was one of them.
bool HelpOrVersion(std::string_view arg);
}  // namespace slide
