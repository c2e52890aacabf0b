#include "slide/convert.h"

#include "common/filenames.h"
#include "common/questions.h"
#include "slide/libwrite.h"
#include "slide/error.h"
#include "slide/program.h"

namespace slide {

bool OpenConversion(const char* extension, std::string* output_path, int create_error, ConversionFiles* files) {
  if (prog.argc() != 3) Error_and_out(kErrArgCount);
  prog.slidefile = prog.LibraryCase ? std::string(tmpslide) : Makefname(prog.arg(2), ".SLD");
  files->slide = OpenOrFail(prog.slidefile, kErrOpenSlide);
  *output_path = RawName(prog.arg(2)) + extension;
  const bool replace = (prog.MenuMode && menu_hooks.ok_to_open) ? menu_hooks.ok_to_open(*output_path) != 0
                                                                 : OK_to_open(*output_path) != 0;
  if (!replace) {
    if (!prog.MenuMode) EndProgram(2);
    return false;
  }
  // "wb" never follows a link planted at the name.
  files->output = dos::Open(*output_path, "wb");
  if (!files->output) Error_and_out(create_error);
  return true;
}

void ConversionWriteFailed(const std::string& path) {
  dos::Remove(path);
  prog.failed_file = path;
  Error_and_out(kErrWrite);
}

}  // namespace slide
