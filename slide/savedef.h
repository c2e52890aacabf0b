// Lanternbox's stored defaults: one 484-byte block of initialised data that
// saving writes back into the program's own executable (common/core/exemod.h).
//
// Layout (16-bit words little-endian):
//     0   8  marker and NUL          28  2  Normal Text Color
//     8   4  block's file position   30  2  Bold Text Color
//    12   2  Ibm8514flag             32  2  Menu Graphics Color
//    14   2  Printflag               34  2  highlight attribute (fg low nibble)
//    16   2  TitleFlag               36  2  Error Text Color
//    18   2  PrinterPort             38  2  Unselectable Color
//    20   2  PenOpt                  40 444 current printer record
//    22   2  EndOpt
//    24   2  BinDxfFlag
//    26   2  LandscapeFlag
//
// The marker text occurs in the executable only in this block: code that
// needs it takes the block's own first bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace slide {

inline constexpr int kDefDataSize = 484;
inline constexpr int kDefPrinterRecordSize = 444;

using DefDataBytes = std::array<std::uint8_t, kDefDataSize>;
extern DefDataBytes DefData;

// Word offsets in DefData.
enum DefField : int {
  kDefIbm8514flag = 12,
  kDefPrintflag = 14,
  kDefTitleFlag = 16,
  kDefPrinterPort = 18,
  kDefPenOpt = 20,
  kDefEndOpt = 22,
  kDefBinDxfFlag = 24,
  kDefLandscapeFlag = 26,
  kDefNormalTextColor = 28,
  kDefBoldTextColor = 30,
  kDefMenuGraphicsColor = 32,
  kDefHighlightAttr = 34,
  kDefErrorTextColor = 36,
  kDefUnselectableColor = 38,
  kDefPrinterRecord = 40,
};

// A signed 16-bit word of DefData.
int Def_word(int offset);
void Set_def_word(int offset, int value);
// The block's file position; 0 until the first save.
std::int32_t Def_position();
// The 444-byte device description of the installed printer; its name leads it.
std::span<std::uint8_t, kDefPrinterRecordSize> Def_printer_record();
// The marker at the head of the block, without its NUL.
std::string_view Def_marker();

// The menu's working settings from the stored defaults (menu start), and
// back, with the colours, before a save.
void Defaults_to_flags();
void Flags_to_defaults();

// Writes the whole block into the executable `exe_path`;
// Update_Exe_File's result.
int Save_defaults_block(std::string_view exe_path);

// "Save Settings": asks "Save changes as defaults [Y/N]?" and on Y writes
// the settings into the program's own executable. Clears ChangesPending
// only when that worked.
void Save_Defaults();

}  // namespace slide
