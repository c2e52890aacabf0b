#include <cctype>

#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/usage.h"

namespace slide {

void Branch() {
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(prog.arg(1)[0])));
  switch (letter) {
    case 'A': Add_slide(); break;
    case 'C': Sld_2_dxf(); break;
    case 'D': Delete_slide(); break;
    case 'E': Extract_slide(); break;
    case 'F': Flip_library(); break;
    case 'G': Gyro_view(); break;
    case 'H': Sld_2_HPGL(); break;
    case 'I': Create_lib(); break;
    case 'L':
    case 'W': List_lib(); break;
    case 'M': Merge_libs(); break;
    case 'O':
    case 'S':
    case 'V': Slide_control(); break;
    case 'Q': Quadview(); break;
    case 'R': Remove_slide(); break;
    case 'U': Update_slide(); break;
    case 'X': Extract_slide(); break;
    case '+':
    case '-': Change_level(); break;
    case '?': Usage();
    default: Error_and_out(kErrInvalidOption);  // p inside a slide show lands here too
  }
}

}  // namespace slide
