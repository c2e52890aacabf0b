// What differs between the two programs' printer selection and screen dump:
// one shared implementation (pickprn, ithdump), a small profile per program.
// Each program defines Printer_profile() once (Lanternbox in
// slide/printscr.cc, Quillrun in plot/ui/printprofile.cc); tests define their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/printkit/printkit.h"

struct PrinterProfile {
  const char* library;   // "LANTBX.PDL", in the program's own directory
  const char* prn_file;  // "LANTBX.PRN", made in the current directory
  // Port names by index; an index past the end, or a null entry, is the
  // file prn_file.
  std::span<const char* const> ports;

  // The settings block's current printer record.
  std::span<std::uint8_t, printkit::kDeviceSize> (*record)();

  // The status line; the empty text clears it.
  void (*status)(const std::string& text);

  // Pick list rectangle of "Available Printers".
  int pick_srow, pick_scol, pick_erow, pick_ecol;
  // Attributes of the pick list: border, window, selection bar, and the
  // title and border message.
  int (*border_attr)();
  int (*window_attr)();
  int (*bar_attr)();
  int (*title_attr)();

  // Errors. Each shows the program's message and returns; Lanternbox's
  // command line ends the program instead.
  void (*no_library)(const std::string& path);  // the library cannot be opened
  void (*no_memory)();
  void (*no_port)();  // the port cannot be opened or the printer went away

  // After a printer was chosen (changes pending, Save Settings enabled,
  // panels redrawn); after a library without records. May be null.
  void (*chosen)();
  void (*empty_library)();

  // Ithaca_Dump's argument: Lanternbox passes the port index and keeps the
  // orientation in a setting (orientation() non-null); Quillrun passes the
  // orientation in the high 16 bits (orientation null).
  int (*orientation)();
  // Quillrun: the screen colour of the graphics background, which prints as
  // paper and fills the progress box; null: colour 0, the kit's default.
  int (*paper_colour)();
  // The progress box's text colour.
  int (*box_text_colour)();
  // Quillrun's "Printer Aspect Ratio" (stretches the printed height); null: 1.
  double (*printer_aspect)();
};

// The running program's profile.
const PrinterProfile& Printer_profile();
