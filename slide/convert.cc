#include "slide/convert.h"

#include "common/core/filenames.h"
#include "common/core/questions.h"
#include "slide/libwrite.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/program.h"

namespace slide {

bool OpenConversion(const char* extension, std::string* output_path, ErrorCode create_error, ConversionFiles* files) {
  if (prog.argc() != 3) Error_and_out(kErrArgCount);
  const std::string slidefile = prog.LibraryCase ? std::string(tmpslide) : Makefname(prog.arg(2), ".SLD");
  files->slide = OpenOrFail(slidefile, kErrOpenSlide);
  *output_path = RawName(prog.arg(2)) + extension;
  const bool replace = (prog.MenuMode && menu_hooks.ok_to_open) ? menu_hooks.ok_to_open(*output_path) != 0
                                                                 : OK_to_open(*output_path) != 0;
  if (!replace) {
    if (!prog.MenuMode) EndProgram(2);
    return false;
  }
  // A link planted at the name is refused, never followed or replaced.
  files->output = std::make_unique<dos::ReplaceFile>(*output_path, tmpfile1, dos::TargetLinks::kRefuse);
  if (!files->output->ok()) Error_and_out(create_error, *output_path);
  // The buffer closes a stream of its own; the ReplaceFile keeps its one
  // open until it renames the file.
  files->stream = files->output->NewStream();
  if (!files->stream) Error_and_out(create_error, *output_path);
  return true;
}

void FinishConversion(ConversionFiles& files, OutBuf& out, const std::string& path) {
  const bool written = out.Close();
  if (written && files.output->Commit(dos::Durability::kDerived)) return;
  Error_and_out(kErrWrite, path);
}

}  // namespace slide
