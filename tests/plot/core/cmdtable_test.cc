// The command tables of the three dialects: what each holds, and that the
// search and the slot tests agree with it.
#include "plot/core/cmdtable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using plot::PlotDialect;

constexpr PlotDialect kDialects[] = {PlotDialect::HPGL, PlotDialect::DMPL, PlotDialect::SPGL};

std::string Name(PlotDialect d) {
  return d == PlotDialect::HPGL ? "HPGL" : d == PlotDialect::DMPL ? "DM/PL" : "SPGL";
}

// The mnemonics of slots `first`..`last` of a dialect, empty slots left out.
std::set<std::string> Mnemonics(PlotDialect d, int first, int last) {
  std::set<std::string> out;
  for (int slot = first; slot <= last; ++slot)
    if (const std::string_view m = plot::Slot_text(d, slot); !m.empty()) out.emplace(m);
  return out;
}

// Every mnemonic the table holds is found by the search, first at the
// lowest slot holding it and from any slot on at the next one; the slot
// test and the key table say the same.
TEST(CommandTable, SearchFindsEveryMnemonicAtItsFirstSlot) {
  for (const PlotDialect d : kDialects) {
    SCOPED_TRACE(Name(d));
    std::map<std::string, std::vector<int>> slots_of;
    for (int slot = plot::kFirstMnemonicSlot; slot < plot::kSlotCount; ++slot) {
      const std::string_view m = plot::Slot_text(d, slot);
      if (m.empty()) {
        EXPECT_EQ(plot::Slot_key(d, slot), 0u) << "slot " << slot;
        continue;
      }
      ASSERT_LE(m.size(), 2u) << "slot " << slot;
      slots_of[std::string(m)].push_back(slot);
      EXPECT_TRUE(plot::Slot_is(d, slot, m)) << "slot " << slot;
      EXPECT_EQ(plot::Slot_key(d, slot), plot::Mnemonic_key(m)) << "slot " << slot;
    }
    for (const auto& [m, slots] : slots_of) {
      SCOPED_TRACE(m);
      EXPECT_EQ(plot::Find_slot(d, m), slots.front());
      for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(plot::Find_slot(d, m, slots[i]), slots[i]);
        EXPECT_EQ(plot::Find_slot(d, m, slots[i] + 1), i + 1 < slots.size() ? slots[i + 1] : -1);
      }
      // A token one character longer or shorter is another mnemonic.
      if (m.size() == 2 && !slots_of.contains(m.substr(0, 1))) {
        EXPECT_EQ(plot::Find_slot(d, m.substr(0, 1)), -1);
      }
      EXPECT_EQ(plot::Find_slot(d, m + "X"), -1);
    }
    // Terminator, separator and nothing at all are never commands, and
    // slots outside the table hold nothing.
    for (int slot : {plot::kSlotTerminator, plot::kSlotSeparator}) {
      const std::string_view c = plot::Slot_text(d, slot);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_FALSE(plot::Slot_is(d, slot, c));
      if (!slots_of.contains(std::string(c))) {
        EXPECT_EQ(plot::Find_slot(d, c), -1);
      }
    }
    EXPECT_EQ(plot::Find_slot(d, ""), -1);
    EXPECT_EQ(plot::Slot_text(d, -1), "");
    EXPECT_EQ(plot::Slot_text(d, plot::kSlotCount), "");
    EXPECT_FALSE(plot::Slot_is(d, plot::kSlotCount, "PA"));
  }
  // The output family slot holds one letter: its two-letter commands are
  // taken by their first character, not by the slot test.
  EXPECT_TRUE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotOutputFamily, "O"));
  EXPECT_FALSE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotOutputFamily, "OI"));
}

// The commands each dialect recognises, terminator and separator included:
// the HP-GL, DM/PL and SPGL commands Quillrun interprets or skips, taken
// from the list of recognised commands and reviewed against it. A command
// missing here would stop a display as unrecognised; one too many would be
// skipped where a plotter stops.
TEST(CommandTable, EachDialectHoldsItsCommands) {
  struct Dialect {
    PlotDialect d;
    const char* terminator;
    const char* separator;
    std::set<std::string> commands;
  };
  const Dialect dialects[] = {
      {PlotDialect::HPGL, ";", ",",
       {"AA", "AC", "AD", "AF", "AH", "AP", "AR", "AS", "AT", "BF", "BL", "CA", "CC", "CF", "CI", "CM", "CP",
        "CR", "CS", "CT", "CV", "DC", "DF", "DI", "DL", "DP", "DR", "DS", "DT", "DV", "EA", "EC", "EP", "ER",
        "ES", "EW", "FP", "FR", "FS", "FT", "GC", "GM", "GP", "IC", "IM", "IN", "IP", "IR", "IV", "IW", "KY",
        "LA", "LB", "LO", "LT", "NP", "NR", "O",  "PA", "PB", "PC", "PD", "PE", "PG", "PM", "PR", "PS", "PT",
        "PU", "PW", "RA", "RF", "RO", "RP", "RR", "RT", "SA", "SC", "SD", "SG", "SI", "SL", "SM", "SP", "SR",
        "SS", "SV", "TD", "TL", "UC", "UF", "UL", "VA", "VN", "VS", "WD", "WG", "WU", "XT", "YT", "\x1b."}},
      {PlotDialect::DMPL, " ", " ",
       {":", "@", "A", "CA", "CC", "CF", "CM", "D", "E", "EC", "ED", "EF", "EH", "ET", "F", "H", "L", "M", "O",
        "P", "R", "S", "U", "V", "W", "Z"}},
      {PlotDialect::SPGL, ";", ",",
       {"AA", "AR", "CI", "CS", "DA", "DC", "DP", "DR", "DS", "EA", "ER", "EW", "FT", "HO", "IM", "IP", "IW",
        "LT", "MA", "MR", "O",  "PD", "PU", "RC", "RE", "RO", "SA", "SC", "SL", "SM", "SP", "SR", "TD", "TP",
        "TX", "UC", "VS", "WG", "\x1b."}},
  };
  for (const Dialect& x : dialects) {
    SCOPED_TRACE(Name(x.d));
    EXPECT_EQ(plot::Slot_text(x.d, plot::kSlotTerminator), x.terminator);
    EXPECT_EQ(plot::Slot_text(x.d, plot::kSlotSeparator), x.separator);
    EXPECT_EQ(Mnemonics(x.d, plot::kFirstMnemonicSlot, plot::kLastClassicSlot), x.commands);
  }
  // The rest of HP-GL/2, which real files carry, is recognised in HPGL
  // only, and none of it stands in a classic slot already.
  const std::set<std::string> hpgl2 = {"BP", "BR", "BZ", "CO", "FI", "FN", "LM",
                                       "MC", "MG", "MT", "PP", "QL", "SB", "TR"};
  EXPECT_EQ(Mnemonics(PlotDialect::HPGL, plot::kFirstExtraSlot, plot::kSlotCount - 1), hpgl2);
  EXPECT_TRUE(Mnemonics(PlotDialect::DMPL, plot::kFirstExtraSlot, plot::kSlotCount - 1).empty());
  EXPECT_TRUE(Mnemonics(PlotDialect::SPGL, plot::kFirstExtraSlot, plot::kSlotCount - 1).empty());
  for (const std::string& m : hpgl2) EXPECT_GE(plot::Find_slot(PlotDialect::HPGL, m), plot::kFirstExtraSlot) << m;
}

// The slots the interpreter acts on, by what it does with them. Two of them
// holding one mnemonic would leave the later test in the interpreter's
// chain dead, unless both do the same (HPGL PA and PR stand twice).
TEST(CommandTable, NoCommandTheInterpreterActsOnIsShadowed) {
  const std::vector<std::pair<int, const char*>> acted_on = {
      {plot::kSlotScale, "scale"},
      {plot::kSlotPenUp, "pen up"},
      {plot::kSlotPenDown, "pen down"},
      {plot::kSlotSelectPen, "select pen"},
      {plot::kSlotPlotAbsolute, "absolute"},
      {plot::kSlotPlotAbsolute2, "absolute"},
      {plot::kSlotLineType, "line type"},
      {plot::kSlotEndOfPlot, "end"},
      {plot::kSlotCircle, "circle"},
      {plot::kSlotLabel, "label"},
      {plot::kSlotLabelTerminator, "label terminator"},
      {plot::kSlotAbsoluteCharSize, "absolute size"},
      {plot::kSlotInputP1P2, "P1 P2"},
      {plot::kSlotAbsoluteDirection, "direction"},
      {plot::kSlotLabelOrigin, "label origin"},
      {plot::kSlotRelativeCharSize, "relative size"},
      {plot::kSlotTickLength, "tick length"},
      {plot::kSlotXTick, "x tick"},
      {plot::kSlotYTick, "y tick"},
      {plot::kSlotArcAbsolute, "arc"},
      {plot::kSlotDrawRelative, "relative"},
      {plot::kSlotPlotRelative, "relative"},
      {plot::kSlotHome, "home"},
      {plot::kSlotOneCharacter, "one character"},
      {plot::kSlotPolylineEncoded, "polyline encoded"},
      {plot::kSlotMoveRelative, "move relative"},
      {plot::kSlotMoveAbsolute, "move absolute"},
      {plot::kSlotPenWidth, "pen width"},
  };
  for (const PlotDialect d : kDialects) {
    SCOPED_TRACE(Name(d));
    std::map<std::string, std::pair<int, std::string>> role_of;  // mnemonic: first slot and its role
    for (const auto& [slot, role] : acted_on) {
      const std::string m(plot::Slot_text(d, slot));
      if (m.empty()) continue;
      const auto [it, fresh] = role_of.try_emplace(m, slot, role);
      EXPECT_TRUE(fresh || it->second.second == role)
          << m << " in slot " << it->second.first << " (" << it->second.second << ") and " << slot << " (" << role
          << ")";
    }
  }
}

// Skipping an ignored command takes the parameter layout of the first slot
// holding its mnemonic: a command with a layout of its own must be found
// there, or its text would be read as commands.
TEST(CommandTable, CommandsWithTheirOwnParameterLayoutAreFoundAtTheirSlot) {
  int special = 0;
  for (const PlotDialect d : kDialects) {
    for (int slot = plot::kFirstMnemonicSlot; slot < plot::kSlotCount; ++slot) {
      if (plot::Parameter_kind(d, slot) == plot::ParameterKind::Numbers) continue;
      ++special;
      const std::string_view m = plot::Slot_text(d, slot);
      ASSERT_FALSE(m.empty()) << Name(d) << " slot " << slot;
      EXPECT_EQ(plot::Find_slot(d, m), slot) << Name(d) << " " << m;
    }
  }
  EXPECT_GT(special, 0);
  // HPGL's comment, labels in buffer and display, and symbol mode.
  const std::pair<const char*, plot::ParameterKind> own[] = {{"CO", plot::ParameterKind::Comment},
                                                             {"BL", plot::ParameterKind::Label},
                                                             {"WD", plot::ParameterKind::Label},
                                                             {"SM", plot::ParameterKind::Symbol}};
  for (const auto& [m, kind] : own)
    EXPECT_EQ(plot::Parameter_kind(PlotDialect::HPGL, plot::Find_slot(PlotDialect::HPGL, m)), kind) << m;
  // The other dialects skip numbers only.
  EXPECT_EQ(plot::Parameter_kind(PlotDialect::DMPL, plot::Find_slot(PlotDialect::DMPL, "M")),
            plot::ParameterKind::Numbers);
}

}  // namespace
