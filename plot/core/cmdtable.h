// The command tables: every command of the three plot languages, by slot.
//
// One table per dialect, indexed by slot number. The slot, not the mnemonic,
// carries the meaning: interpreters compare a token with particular slots of
// the run's dialect, and writers of plot files take mnemonics from the same
// slots. Slot 0 holds the command terminator and slot 1 the parameter
// separator; slots 2..111 hold mnemonics of at most two characters. An empty
// slot never matches. A mnemonic may stand in several slots (HPGL PA in 6 and
// 89); which one wins is up to the order of an interpreter's tests, and a
// search by mnemonic gives the first in slot order.
//
// HPGL also has slots from kFirstExtraSlot up: the rest of the HP-GL/2
// command set (BP, CO, MC, TR, ...). Nothing on a screen or in a DXF depends
// on them; they exist so that real HP-GL/2 files read as recognised, ignored
// commands rather than unknown ones. Those slots are empty in DM/PL and SPGL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plot/core/plotdialect.h"

namespace plot {

// Slots that interpreters test by name. The other slots in 2..111 are only
// recognised (and skipped).
enum Slot : int {
  kSlotTerminator = 0,
  kSlotSeparator = 1,
  kSlotScale = 2,               // SC, DM/PL W
  kSlotPenUp = 3,               // PU, U
  kSlotPenDown = 4,             // PD, D
  kSlotSelectPen = 5,           // SP, P
  kSlotPlotAbsolute = 6,        // PA, SPGL DA (draw absolute)
  kSlotLineType = 7,            // LT, L
  kSlotOutputFamily = 8,        // O, DM/PL E: compared by first character
  kSlotEndOfPlot = 9,           // DM/PL @: no parameters
  kSlotDeviceControl = 10,      // ESC .
  kSlotCircle = 11,             // CI, CC
  kSlotLabel = 12,              // LB, S, SPGL TX
  kSlotLabelTerminator = 13,    // DT, ET, SPGL TD
  kSlotVelocity = 14,           // VS, V
  kSlotAbsoluteCharSize = 15,   // SI, SPGL CS
  kSlotInputWindow = 16,        // IW
  kSlotInputP1P2 = 17,          // IP
  kSlotAbsoluteDirection = 25,  // DI, SPGL RC
  kSlotBufferLabel = 29,        // BL
  kSlotLabelOrigin = 54,        // LO
  kSlotSymbolMode = 64,         // SM, M
  kSlotRelativeCharSize = 65,   // SR
  kSlotTickLength = 67,         // TL
  kSlotWriteDisplay = 72,       // WD
  kSlotXTick = 74,              // XT
  kSlotYTick = 75,              // YT
  kSlotArcAbsolute = 76,        // AA, DM/PL CA
  kSlotDrawRelative = 85,       // PR, SPGL DR
  kSlotHome = 86,               // DM/PL H, SPGL HO
  kSlotOneCharacter = 87,       // DM/PL EC: one character follows
  kSlotPlotRelative = 88,       // PR, R
  kSlotPlotAbsolute2 = 89,      // PA, A
  kSlotPolylineEncoded = 91,    // PE
  kSlotMoveRelative = 95,       // SPGL MR
  kSlotMoveAbsolute = 96,       // SPGL MA
  kSlotPenWidth = 103,          // PW
  kSlotInitialize = 111,        // IN
  kSlotComment = 115,           // CO (HP-GL/2)
};

inline constexpr int kFirstMnemonicSlot = 2;
inline constexpr int kLastClassicSlot = 111;
inline constexpr int kFirstExtraSlot = 112;
inline constexpr int kSlotCount = 126;  // 112 classic slots, then the HP-GL/2 rest

// How an ignored command's parameters are laid out, so that skipping it
// leaves the stream at the next command.
enum class ParameterKind : std::uint8_t {
  Numbers,   // numbers and separators; quoted strings within are skipped whole
  Comment,   // CO: a quoted string, or unquoted text up to the terminator
  Label,     // BL, WD: text up to the label terminator
  Symbol,    // SM: one character, or the terminator alone
};

// The slot's contents: "" when empty, else the mnemonic (slot 10 is ESC and
// '.'; slots 0 and 1 the one-character terminator and separator).
std::string_view Slot_text(PlotDialect dialect, int slot);
inline char Terminator(PlotDialect dialect) { return Slot_text(dialect, kSlotTerminator)[0]; }
inline char Separator(PlotDialect dialect) { return Slot_text(dialect, kSlotSeparator)[0]; }

// True when the slot is not empty and holds exactly `mnemonic`.
bool Slot_is(PlotDialect dialect, int slot, std::string_view mnemonic);

// A mnemonic as one number: length, then its characters; 0 for none (empty
// or longer than two characters).
constexpr std::uint32_t Mnemonic_key(std::string_view s) {
  if (s.empty() || s.size() > 2) return 0;
  std::uint32_t key = static_cast<std::uint32_t>(s.size()) << 16 | static_cast<unsigned char>(s[0]);
  if (s.size() == 2) key |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8;
  return key;
}
// The Mnemonic_key of a slot's mnemonic; 0 for an empty slot and for slots
// 0 and 1. Slot_is(d, slot, m) is Mnemonic_key(m) != 0 && Slot_key(d, slot)
// == Mnemonic_key(m), for an interpreter that tests one token against many
// slots. REQUIRES: 0 <= slot < kSlotCount.
extern const std::array<std::array<std::uint32_t, kSlotCount>, kDialectCount> kSlotKeys;
inline std::uint32_t Slot_key(PlotDialect dialect, int slot) {
  return kSlotKeys[static_cast<std::size_t>(dialect)][static_cast<std::size_t>(slot)];
}

// First slot from `first` up whose mnemonic equals `mnemonic`, or -1.
int Find_slot(PlotDialect dialect, std::string_view mnemonic, int first = kFirstMnemonicSlot);

ParameterKind Parameter_kind(PlotDialect dialect, int slot);

}  // namespace plot
