// Choosing a printer: the program's printer library (LANTBX.PDL or
// QUILRN.PDL beside the executable) in a pick list; the chosen 444-byte
// record replaces the settings block's current printer record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printkit/printkit.h"

// The dialogue, with the running program's profile (common/printer/prnprofile.h):
// a missing library, no memory: the program's error; a library without
// records: nothing changes; Escape: nothing changes.
void Pick_Printer();

// The library read as the pick list sees it: the names of the whole
// 444-byte records (a trailing partial record is ignored), each cut at its
// NUL and to 31 characters. A record whose name has no NUL within the
// record shows its first 31 characters. False when the file cannot be opened.
bool Read_printer_names(const std::string& path, std::vector<std::string>& names);
