// The shipped default printer record ("Epson FX-85"), as each program's
// printer library holds it, for the settings blocks' initialised data.
// Generated at build time by tools/pdlc from data/printers.txt, so the
// settings block and LANTBX.PDL / QUILRN.PDL cannot disagree.
#pragma once

#include "platform/printkit/printkit.h"

namespace printkit {
#include "printkit/shipped_lantbx.inc"  // kShippedLantbx: name "Epson FX-85"
#include "printkit/shipped_quilrn.inc"  // kShippedQuilrn: name padded with blanks to 24
}  // namespace printkit
