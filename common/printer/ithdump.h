// The screen dump: prints the graphics screen through the printer-driver
// kit (platform/printkit) on the settings block's current printer, with a
// progress box that is never printed.
#pragma once

#include <cstdint>

// Lanternbox: `port` is the port index (0 LPT1, 1 LPT2, other values the
// file LANTBX.PRN) and the orientation comes from LandscapeFlag. Quillrun:
// low 16 bits the port index (0 LPT1, 1 LPT2, 2..5 COM1..COM4, 6 and up
// QUILRN.PRN), high 16 bits the orientation (1 landscape).
//
// Returns 1 when the dump ran, also when Escape aborted it; 0 when the port
// could not be opened or the printer failed during the dump, after graphics
// mode was left and the program's error was shown (Lanternbox's command line
// ends the program there).
int Ithaca_Dump(std::int32_t port);

// The kit's progress callback: draws "Pct Done: n%" in the progress box
// (bottom-right below 50 %, top-left from then on) and returns nonzero when
// Escape is waiting. It only glances at the keyboard, so a used-up key script
// never breaks into a dump.
int Report_Status(long done, long total);
