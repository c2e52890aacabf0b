/*
 * Asks yes/no questions in text windows, by single key or by a two-entry pick list; both forms
 * return 1 for yes and 0 for no.
 */
#include "common/windows/cxlquest.h"

#include <string>

#include "common/core/filenames.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/pc.h"

int CXL_Get_y_or_n() {
  for (;;) {
    const int c = cxl::getxch() & 0xFF;
    if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
      const bool yes = c == 'y' || c == 'Y';
      cxl::wputs(yes ? "Y" : "N");
      return yes ? 1 : 0;
    }
    dospc::Machine().Beep();
  }
}

int CXL_OK_to_open(int battr, int wattr, int barattr, std::string_view path, int help) {
  if (!dos::Exists(path)) return 1;
  cxl::whelppcat(help);
  // Stays -1 when the window cannot be opened, so the result is then 0, the same as for "No"; only
  // list position 1, "Yes", gives 1.
  int choice = -1;
  if (cxl::wopen(10, 8, 15, 72, cxl::BT_SINGLE, battr, wattr)) {
    cxl::wtitle(" File Already Exists! ", cxl::TCENTER, cxl::Attr(12, 0));
    cxl::wprints(1, 1, wattr, "OK to overwrite file: " + Short_Name(path, 37) + "? ");
    choice = wpickstr(11, 67, 14, 71, cxl::BT_SINGLE, battr, wattr, barattr, {"No", "Yes"}, 0);
    cxl::wclose();
  }
  cxl::whelpopc();
  return choice == 1 ? 1 : 0;
}
