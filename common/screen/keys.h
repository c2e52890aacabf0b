// Single keys through the BIOS keyboard of the PC stand-in.
#pragma once

// Waits for a key and removes it: its character code, or minus its scan code
// for a key without one (F1 gives -59, Escape 27).
int Get_One_Char();
