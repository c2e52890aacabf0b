// The emulation file: line checks, the loaded list, the written line.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/emulations.h"
#include "tests/support/run.h"

namespace {

using plot::EmulationFault;
using plot::PlotPoint;
using plot::PlotterEmulation;

// Emulation text is checked at two levels. Single lines go through Parse_emulation_line, which
// returns a record and an optional fault; each row of this type pairs a line with the fault
// expected of it. Whole texts go through Parse_emulations, which hands refused lines to a callback
// by number and returns the accepted records with the index of the current one.
// Default_emulation() is the reference record throughout, so changing it means changing the
// literal lines here too.
struct LineCase {
  const char* line;
  // Empty means that the line is accepted.
  std::optional<EmulationFault> fault;
};

// Rows with several defects pin the order of the checks: "HP7475" alone reports the interface, two
// fields report too few, and "HP7475 H A" already reports the rotation.
TEST(EmulationLine, ChecksInOrder) {
  // Fields go by position: model, interface, size, rotation, low x y, high x y, P1 x y, P2 x y.
  // That makes twelve, so the row ending in "1 2 3 4 5" has thirteen and is refused, while words
  // after a semicolon do not count.
  const LineCase cases[] = {
      {"HP7475 H A 0 0 0 10720 8168 250 596 10250 7796", {}},
      {"HP7475 H A 0 0 0 10720 8168", {}},  // P1 and P2 left out
      {"HP7475 H A 0 0 0 10720", {}},       // seven fields: no high y
      {"HP7475 X A 0 0 0 10720 8168", EmulationFault::kInterfaceBad},
      {"HP7475 HP A 0 0 0 10720 8168", EmulationFault::kInterfaceBad},  // checked whole, not cut
      {"HP7475 h A 0 0 0 10720 8168", EmulationFault::kInterfaceBad},
      {"HP7475", EmulationFault::kInterfaceBad},
      {"", EmulationFault::kInterfaceBad},
      {"HP7475 H", EmulationFault::kTooFew},
      {"HP7475 H A", EmulationFault::kRotationBad},  // three fields
      {"HP7475 H A yes 0 0 10 10", EmulationFault::kRotationBad},
      {"HP7475 H A 0 0 0", EmulationFault::kTooFew},
      {"HP7475 H A 2 0 0 10720 8168", EmulationFault::kRotationBad},
      {"HP7475 H A -1 0 0 10720 8168", EmulationFault::kRotationBad},
      {"HP7475 H A 0 0 0 10720 8168 1 2 3 4 5", EmulationFault::kTooMany},
      {"HP7475 H A 0 5 5 5 5", EmulationFault::kIdenticalRange},
      {"HP7475 H A 0 0 0 10 10 7 7 7 7", EmulationFault::kIdenticalScaling},
      {"HP7475 H A 0 0 0 10 10 0 0 0 0", {}},  // all zero: not entered
      {"HI-DMP D B 0 0 0 15000 10000 9 9 9 9", {}},  // DM/PL ignores the given points
      {"HI-DMP D B 0 7 7 7 7", EmulationFault::kIdenticalRange},
      {"SP600 S A 1 0 0 2540 1900 0 0 2540 1900", {}},
      {"HP7475 H A 0 0 0 10720 8168 250 596 10250 7796 ; trailing text", {}},
      {"HP7475\tH  A 0 0 0 10720 8168\r", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Two empty optionals compare equal, so accepted rows need no branch of their own.
    EXPECT_EQ(plot::Parse_emulation_line(c.line).fault, c.fault);
  }
}

TEST(EmulationLine, FieldsAndTheDmplScalingPoints) {
  auto hp = plot::Parse_emulation_line("HP7475 H A 0 0 0 10720 8168 250 596 10250 7796");
  EXPECT_EQ(hp.record, plot::Default_emulation());

  auto dm = plot::Parse_emulation_line("HI-DMP D B 0 0 0 15000 10000");
  ASSERT_FALSE(dm.fault);
  EXPECT_EQ(dm.record.P1, (PlotPoint{0, 0}));
  // Without given points, P2 comes out as the high corner of the range.
  EXPECT_EQ(dm.record.P2, (PlotPoint{15000, 10000}));

  // Over-long fields are cut to their record fields; numbers saturate.
  auto wide = plot::Parse_emulation_line("A123456789012345678901234 H SIZE99 1 -99999999999 0 99999999999");
  ASSERT_FALSE(wide.fault);
  // 25 characters are cut to 19, and the size code below from six to four.
  EXPECT_EQ(wide.record.model_name(), "A123456789012345678");
  EXPECT_EQ(wide.record.size_code(), "SIZE");
  // -99999999999 does not fit in 32 bits; it must stop at the limit and not wrap round to some
  // plausible coordinate.
  EXPECT_EQ(wide.record.low.x, INT32_MIN);
  EXPECT_EQ(wide.record.high.x, INT32_MAX);
  EXPECT_EQ(wide.record.high.y, 0);  // seven fields: left unset
  EXPECT_TRUE(wide.record.rotated());
}

TEST(EmulationFile, ReportsEachRefusedLineWithItsNumberAndKeepsTheRest) {
  const std::string text =
      "! comment on line 1\n"
      "BAD Q A 0 0 0 10 10\n"
      "HP7470A H A 0 0 0 10300 7650 250 279 10250 7479\n"
      "ROT H A 2 0 0 10 10\n"
      "THREE H A\n"
      "HI-DMP D B 0 0 0 15000 10000\r\n"
      "HP7475 H A 0 0 0 10720 8168 250 596 10250 7796\n"
      "HP7475 H A 0 0 0 10720 8168 250 596 10250 7796";  // no line end on the last line
  std::vector<std::pair<int, EmulationFault>> reports;
  auto list = plot::Parse_emulations(text, plot::Default_emulation(),
                                     [&](int line, EmulationFault f) { reports.emplace_back(line, f); });
  const std::vector<std::pair<int, EmulationFault>> expected = {
      {2, EmulationFault::kInterfaceBad}, {4, EmulationFault::kRotationBad}, {5, EmulationFault::kRotationBad}};
  EXPECT_EQ(reports, expected);
  // Eight lines less one comment and three refusals. The assertion guards the indexing below.
  ASSERT_EQ(list.records.size(), 4u);
  EXPECT_EQ(list.records[1].model_name(), "HI-DMP");
  EXPECT_EQ(list.current, 2);  // the first record matching the current emulation
  EXPECT_STREQ(plot::Fault_reason(EmulationFault::kInterfaceBad), "Interface code bad");
}

TEST(EmulationFile, LongLinesContinueAsTheNextLineAndCtrlZEnds) {
  // 119 characters are read at once: the rest of a longer line is a line
  // of its own (here an empty one, refused as a bad interface).
  std::string line = "HP7475 H A 0 0 0 10720 8168";
  // Blanks fill the line to exactly 119 characters, so the line end falls outside the first read.
  line += std::string(119 - line.size(), ' ');
  int refused_at = 0;
  // "BAD" is a separate literal because its letters are hex digits and would be taken into the
  // \x1a escape.
  auto list = plot::Parse_emulations(line + "\n" + "X\x1a" + "BAD\n", plot::Default_emulation(),
                                     [&](int n, EmulationFault) { refused_at = n; });
  EXPECT_EQ(list.records.size(), 1u);
  EXPECT_EQ(refused_at, 3);  // line 2 is the line end of line 1, line 3 the "X"

  auto none = plot::Parse_emulations("HP7475 H A 0 0 0 10720 8168\n", PlotterEmulation{}, nullptr);
  // A blank emulation matches no record, and the index falls back to 0.
  EXPECT_EQ(none.current, 0);
}

TEST(EmulationFile, WrittenLineReadsBackAndListLinesNameTheLanguage) {
  PlotterEmulation e = plot::Default_emulation();
  // Values unlike the defaults show that the text really carries them.
  e.rotate = 1;
  e.low = {-5, -6};
  const std::string line = plot::Format_emulation_line(e);
  EXPECT_EQ(line, "HP7475 H A 1 -5 -6 10720 8168 250 596 10250 7796\n");
  EXPECT_EQ(plot::Parse_emulation_line(line).record, e);

  EXPECT_EQ(plot::Emulation_list_line(e), " HP7475                A       Yes     HPGL     ");
  e.rotate = 0;
  plot::Set_field(e.interface_code, "S");
  EXPECT_EQ(plot::Emulation_list_line(e), " HP7475                A       No      SPGL     ");
  plot::Set_field(e.interface_code, "D");
  // The language column starts at offset 39 and is padded to nine characters, as in the two full
  // lines above.
  EXPECT_EQ(plot::Emulation_list_line(e).substr(39), "DM/PL    ");
}

TEST(EmulationFile, ShippedFileIsAllValidAndHoldsTheBuiltInPlotter) {
  const std::string text = testsupport::ReadText(QUILRN_EMU_SOURCE);
  // An empty text would also give zero refusals, so it has to be ruled out first.
  ASSERT_FALSE(text.empty());
  int refused = 0;
  auto list = plot::Parse_emulations(text, plot::Default_emulation(), [&](int, EmulationFault) { ++refused; });
  EXPECT_EQ(refused, 0);
  EXPECT_GE(list.records.size(), 13u);
  // The index is 0 when nothing matches as well, so the record itself is compared.
  EXPECT_EQ(list.records[list.current], plot::Default_emulation());
  // Indexed by the dialect's enum value, which therefore has to stay within 0 to 2.
  bool languages[3] = {};
  for (const auto& r : list.records) languages[static_cast<int>(r.dialect())] = true;
  EXPECT_TRUE(languages[0] && languages[1] && languages[2]);
}

}  // namespace
