#include "slide/pullsld.h"

#include <optional>

#include "common/core/filenames.h"
#include "common/windows/wpickfil.h"
#include "platform/cxl/cxl.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/operations.h"
#include "slide/program.h"

namespace slide {

void Pull_Slides(const std::string& library, const std::string& directory) {
  static bool running = false;
  if (running) return;
  running = true;
  const cxl::WHandle active = cxl::whandle();
  const int border = cxl::Attr(prog.MenuGraphicsColor, 0);
  const int text = cxl::Attr(prog.NormalTextColor, 0);
  std::string pattern = directory + "*.SLD";
  for (;;) {
    const std::optional<std::string> picked =
        wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, border, text, prog.HighlightAttr, true, pattern);
    if (!picked) {
      if (wpickfile_status() == PickFileStatus::kNoFiles)
        cxl::wperror("No Slides in Current Directory");
      else if (wpickfile_status() == PickFileStatus::kBadDir)
        cxl::wperror(kBadDirectoryMessage);
      break;
    }
    pattern = DriveAndPath(*picked) + "*.SLD";
    prog.argv = {directory, "A", library, PathAndName(*picked)};
    try {
      Add_slide();
    } catch (const OperationAborted&) {
      // Its error has been shown; the next pick goes on.
    }
    StatusMsg("");
  }
  if (active && cxl::wisopen(active)) cxl::wactiv(active);
  running = false;
  cxl::msshowcur();
}

}  // namespace slide
