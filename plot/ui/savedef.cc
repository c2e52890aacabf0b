// "Save changes as defaults?": writes the settings block into the program's
// own executable.
#include <string>

#include "common/windows/whelp.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "plot/ui/errorbox.h"
#include "plot/core/settings.h"

namespace plot {

void Ask_Save_Defaults() {
  const Settings s;
  const int border = cxl::Attr(s.MenuGraphicsColor(), 0);
  const int text = cxl::Attr(s.NormalTextColor(), 0);
  whelppcat(89);
  int choice = -1;
  if (cxl::wopen(8, 18, 13, 62, cxl::BT_SINGLE, border, text)) {
    cxl::wtitle(" Changes Made ", cxl::TCENTER, cxl::Attr(s.BoldTextColor(), 0));
    cxl::wprints(1, 3, text, "Save changes as defaults?");
    choice = wpickstr(9, 51, 12, 55, cxl::BT_SINGLE, border, text, s.HighlightAttr(), {"No", "Yes"}, 0);
    cxl::wclose();
  }
  if (choice != 1) {
    whelpopc();
    return;
  }
  StatusMsg("Wait a sec... Updating EXE File...");
  // The executable as resolved at start-up: after an earlier save renamed
  // the patched copy over it, this path names the new file.
  const int result = Save_settings_block(dos::OwnExecutable());
  if (result != 0) Error_box(6, std::to_string(result));
  whelpopc();
  StatusMsg("");
}

}  // namespace plot
