#pragma once

namespace slide {
// Prints the usage text on standard output and ends the run with status 1.
[[noreturn]] void Usage();
}  // namespace slide
