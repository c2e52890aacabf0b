// The command tables of the three dialects.
#include "plot/core/cmdtable.h"

#include <gtest/gtest.h>

namespace {

using plot::PlotDialect;

struct SlotCase {
  PlotDialect dialect;
  int slot;
  const char* text;
};

TEST(CommandTable, SlotsHoldTheirMnemonics) {
  const SlotCase cases[] = {
      {PlotDialect::HPGL, plot::kSlotTerminator, ";"},   {PlotDialect::HPGL, plot::kSlotSeparator, ","},
      {PlotDialect::HPGL, plot::kSlotPenUp, "PU"},       {PlotDialect::HPGL, plot::kSlotPlotAbsolute, "PA"},
      {PlotDialect::HPGL, plot::kSlotPlotAbsolute2, "PA"}, {PlotDialect::HPGL, plot::kSlotDrawRelative, "PR"},
      {PlotDialect::HPGL, plot::kSlotPlotRelative, "PR"}, {PlotDialect::HPGL, plot::kSlotDeviceControl, "\x1b."},
      {PlotDialect::HPGL, plot::kSlotOutputFamily, "O"}, {PlotDialect::HPGL, plot::kSlotPolylineEncoded, "PE"},
      {PlotDialect::HPGL, plot::kSlotPenWidth, "PW"},    {PlotDialect::HPGL, plot::kSlotInitialize, "IN"},
      {PlotDialect::HPGL, plot::kSlotTickLength, "TL"},  {PlotDialect::HPGL, plot::kSlotLabelOrigin, "LO"},
      {PlotDialect::HPGL, plot::kSlotEndOfPlot, ""},     {PlotDialect::HPGL, plot::kSlotHome, ""},
      {PlotDialect::DMPL, plot::kSlotTerminator, " "},   {PlotDialect::DMPL, plot::kSlotSeparator, " "},
      {PlotDialect::DMPL, plot::kSlotScale, "W"},        {PlotDialect::DMPL, plot::kSlotOutputFamily, "E"},
      {PlotDialect::DMPL, plot::kSlotEndOfPlot, "@"},    {PlotDialect::DMPL, plot::kSlotLabel, "S"},
      {PlotDialect::DMPL, 34, "S"},                      {PlotDialect::DMPL, 66, "S"},
      {PlotDialect::DMPL, plot::kSlotOneCharacter, "EC"}, {PlotDialect::DMPL, plot::kSlotArcAbsolute, "CA"},
      {PlotDialect::DMPL, plot::kSlotInitialize, ":"},   {PlotDialect::DMPL, plot::kSlotPlotAbsolute, ""},
      {PlotDialect::SPGL, plot::kSlotPlotAbsolute, "DA"}, {PlotDialect::SPGL, plot::kSlotDrawRelative, "DR"},
      {PlotDialect::SPGL, plot::kSlotLabel, "TX"},       {PlotDialect::SPGL, plot::kSlotLabelTerminator, "TD"},
      {PlotDialect::SPGL, plot::kSlotAbsoluteCharSize, "CS"}, {PlotDialect::SPGL, plot::kSlotMoveRelative, "MR"},
      {PlotDialect::SPGL, plot::kSlotMoveAbsolute, "MA"}, {PlotDialect::SPGL, plot::kSlotHome, "HO"},
      {PlotDialect::SPGL, plot::kSlotInitialize, "RE"},  {PlotDialect::SPGL, plot::kSlotPlotAbsolute2, ""},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.dialect) << " slot " << c.slot);
    EXPECT_EQ(plot::Slot_text(c.dialect, c.slot), c.text);
  }
}

TEST(CommandTable, SearchGivesTheFirstSlotInOrder) {
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "PA"), 6);
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "PA", 7), 89);
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "PR"), 85);
  EXPECT_EQ(plot::Find_slot(PlotDialect::DMPL, "CF"), 78);
  EXPECT_EQ(plot::Find_slot(PlotDialect::DMPL, "CF", 79), 79);
  EXPECT_EQ(plot::Find_slot(PlotDialect::SPGL, "RE"), 24);
  EXPECT_EQ(plot::Find_slot(PlotDialect::SPGL, "RE", 25), 94);
  EXPECT_EQ(plot::Find_slot(PlotDialect::SPGL, "CS"), 15);
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "XY"), -1);
  // The terminator, separator and empty slots never match.
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, ";"), -1);
  EXPECT_EQ(plot::Find_slot(PlotDialect::DMPL, " "), -1);
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, ""), -1);
  EXPECT_FALSE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotEndOfPlot, ""));
  EXPECT_FALSE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotTerminator, ";"));
  EXPECT_FALSE(plot::Slot_is(PlotDialect::HPGL, 999, "PA"));
  // "O" is a one-letter slot: "OI" is not it.
  EXPECT_TRUE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotOutputFamily, "O"));
  EXPECT_FALSE(plot::Slot_is(PlotDialect::HPGL, plot::kSlotOutputFamily, "OI"));
}

TEST(CommandTable, HpGl2RestIsInTheHpglTableOnly) {
  for (const char* m : {"BP", "CO", "MC", "TR", "QL", "BZ"}) {
    SCOPED_TRACE(m);
    const int slot = plot::Find_slot(PlotDialect::HPGL, m);
    EXPECT_GE(slot, plot::kFirstExtraSlot);
    EXPECT_EQ(plot::Find_slot(PlotDialect::DMPL, m), -1);
    EXPECT_EQ(plot::Find_slot(PlotDialect::SPGL, m), -1);
  }
  // HP-GL/2 commands of the classic set keep their classic slots.
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "NP"), 92);
  EXPECT_EQ(plot::Find_slot(PlotDialect::HPGL, "PS"), 56);
  EXPECT_EQ(plot::Slot_text(PlotDialect::HPGL, plot::kSlotComment), "CO");
  EXPECT_EQ(plot::Parameter_kind(PlotDialect::HPGL, plot::kSlotComment), plot::ParameterKind::Comment);
  EXPECT_EQ(plot::Parameter_kind(PlotDialect::HPGL, plot::kSlotSymbolMode), plot::ParameterKind::Symbol);
  EXPECT_EQ(plot::Parameter_kind(PlotDialect::DMPL, plot::kSlotSymbolMode), plot::ParameterKind::Numbers);
}

}  // namespace
