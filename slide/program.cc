#include "slide/program.h"

namespace slide {

Lantbx prog;

const std::string& Lantbx::arg(int i) const {
  static const std::string empty;
  return i >= 0 && i < argc() ? argv[static_cast<size_t>(i)] : empty;
}

}  // namespace slide
