// TEMPORARY while operations are being written in parallel: weak fallbacks so
// lantbx links. Removed before commit of the finished set.
#include <cstdio>

#include "slide/error.h"
#include "slide/operations.h"

namespace slide {
#define PENDING(fn) \
  __attribute__((weak)) void fn() { Error_and_out(99); }
PENDING(List_lib)
PENDING(Create_lib)
PENDING(Add_slide)
PENDING(Delete_slide)
PENDING(Extract_slide)
PENDING(Merge_libs)
PENDING(Update_slide)
PENDING(Remove_slide)
PENDING(Change_level)
PENDING(Sld_2_dxf)
PENDING(Sld_2_HPGL)
PENDING(Slide_control)
PENDING(Flip_library)
PENDING(Gyro_view)
PENDING(Quadview)
PENDING(Present_slides)
__attribute__((weak)) bool LastExtractWrote() { return false; }
}  // namespace slide
