#pragma once

#include <cstdint>
#include <span>

#include "platform/printkit/printkit.h"

namespace slide {

// Prints the graphics screen on the current printer and port (PrinterPort,
// LandscapeFlag) through Ithaca_Dump. A port that cannot be opened, or a
// printer that fails during the dump, is error 20.
void PrintScreen();

// The settings block's current printer record (444 bytes).
std::span<std::uint8_t, printkit::kDeviceSize> Current_printer_record();

}  // namespace slide
