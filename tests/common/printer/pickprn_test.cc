// Pick_Printer on good and bad printer libraries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/printer/pickprn.h"
#include "platform/dos/dosfs.h"
#include "platform/printkit/shipped.h"
#include "tests/support/pc_fixture.h"
#include "tests/platform/printkit/kit.h"
#include "tests/common/printer/profile.h"
#include "tests/support/run.h"

namespace printtest {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds a library as the dialogue reads it: whole records one after another, with no header, in
// the order in which they will be listed.
Bytes Records(std::initializer_list<const char*> names) {
  Bytes out;
  for (const char* name : names) {
    const auto& r = Record(name);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Libraries live beside the test program, where Pick_Printer looks.
class PickTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time out of each other's folder.
  PickTest() : folder_("pdltest-" + std::to_string(::getpid())) {}
  void SetUp() override {
    ResetState();
    std::filesystem::create_directories(dos::OwnDirectory() + folder_);
  }
  void TearDown() override { std::filesystem::remove_all(dos::OwnDirectory() + folder_); }
  // Writes `bytes` (or nothing when null) as the library and runs the
  // dialogue with `keys`; the text screen at {snap:pick} is in snap_.
  void Pick(const Bytes* bytes, const std::string& keys) {
    // The path is relative to the program's own directory, and Printer_profile passes it on at its
    // next call.
    State().library = folder_ + "/TEST.PDL";
    if (bytes) testsupport::WriteBytes(dos::OwnDirectory() + State().library, *bytes);
    testsupport::ScopedMachine machine(keys, snaps_.path().string());
    Pick_Printer();
    // Keys left over would mean that the dialogue closed early or did not open at all.
    EXPECT_TRUE(machine.ScriptDone());
    snap_ = testsupport::ReadText(snaps_ / "pick.txt");
  }
  std::string folder_;
  testsupport::TempDir snaps_;
  std::string snap_;
};

TEST_F(PickTest, BadLibrariesGiveTheirResult) {
  // A record is 444 bytes. This one fills it without any NUL, and the next is one byte too short
  // to count as a record.
  Bytes no_nul(444, 'A');
  Bytes short_record(443, 0);
  Bytes two_and_a_half = Records({"HP LaserJet 300 dpi", "PostScript A4"});
  // Two records and 100 bytes make 988. The tail must be dropped and the two whole records still
  // offered.
  two_and_a_half.resize(two_and_a_half.size() + 100, 'x');
  struct Case {
    const char* what;
    const Bytes* bytes;
    std::string keys;
    int no_library, empty, chosen;
    // For the record of 444 A's the name is cut at the window: columns 20 to 48 are 29 wide, less
    // two for the border, which leaves 27.
    std::string shown;  // a line of the list, or ""
  };
  const Bytes empty;
  for (const Case& c : {
           Case{"missing", nullptr, "", 1, 0, 0, ""},
           Case{"empty", &empty, "", 0, 1, 0, ""},
           Case{"shorter than a record", &short_record, "", 0, 1, 0, ""},
           Case{"partial record at the end", &two_and_a_half, "{snap:pick}{Down}{Enter}", 0, 0, 1, "PostScript A4"},
           Case{"name without its NUL", &no_nul, "{snap:pick}{Enter}", 0, 0, 1, "│" + std::string(27, 'A') + "│"},
       }) {
    SCOPED_TRACE(c.what);
    ResetState();
    snap_.clear();
    // A case with null bytes writes nothing, so a library left by an earlier case would be found
    // in its place.
    std::filesystem::remove(dos::OwnDirectory() + folder_ + "/TEST.PDL");
    Pick(c.bytes, c.keys);
    EXPECT_EQ(State().no_library, c.no_library);
    EXPECT_EQ(State().empty, c.empty);
    EXPECT_EQ(State().chosen, c.chosen);
    EXPECT_EQ(State().no_memory, 0);
    EXPECT_EQ(State().last_status, "");
    if (c.no_library) {
      EXPECT_EQ(State().no_library_path, dos::OwnDirectory() + State().library);
    }
    if (!c.shown.empty()) {
      EXPECT_NE(snap_.find(c.shown), std::string::npos) << snap_;
    }
    // Without a choice the record must still be the one ResetState put there.
    if (c.chosen == 0) {
      EXPECT_EQ(State().record, printkit::kShippedLantbx);
    }
  }
  // The record without a NUL was copied whole; the kit will not use it.
  EXPECT_EQ(Bytes(State().record.begin(), State().record.end()), no_nul);
}

TEST_F(PickTest, ListStartsOnTheCurrentPrinterAndCopiesTheChoice) {
  const Bytes library = Records({"Epson LQ-570 180 dpi", "HP LaserJet 150 dpi", "PostScript Letter"});
  // The second of the three records is current, so one Down reaches PostScript Letter. Had the
  // list started at the top, the same keys would have chosen this printer again.
  State().record = Record("HP LaserJet 150 dpi");
  // With this byte changed, a comparison of whole records would find no match in the library.
  State().record[300] = 99;  // only the name is compared
  Pick(&library, "{snap:pick}{Down}{Enter}");
  EXPECT_EQ(State().chosen, 1);
  EXPECT_EQ(State().record, Record("PostScript Letter"));
  EXPECT_NE(snap_.find(" Available Printers "), std::string::npos) << snap_;
  EXPECT_NE(snap_.find(" ESC Aborts "), std::string::npos);
  EXPECT_NE(snap_.find("Epson LQ-570 180 dpi"), std::string::npos);
}

TEST_F(PickTest, EscapeChangesNothing) {
  const Bytes library = Records({"Epson FX-85", "HP LaserJet 300 dpi"});
  // Down moves the bar off the first entry before Esc, so a dialogue that copied the record while
  // moving would be caught.
  Pick(&library, "{snap:pick}{Down}{Esc}");
  EXPECT_EQ(State().chosen, 0);
  EXPECT_EQ(State().record, printkit::kShippedLantbx);
}

TEST(ReadPrinterNames, ShippedLibrary) {
  std::vector<std::string> names;
  ASSERT_TRUE(Read_printer_names(LANTBX_PDL, names));
  // The names come back in the order of the records in the library.
  EXPECT_EQ(names, (std::vector<std::string>{"Epson FX-85", "Epson LQ-570 180 dpi", "Epson LQ-570 360x180 dpi",
                                             "HP LaserJet 300 dpi", "HP LaserJet 150 dpi", "PostScript Letter",
                                             "PostScript A4"}));
  EXPECT_FALSE(Read_printer_names("/nonexistent/X.PDL", names));
}

}  // namespace
}  // namespace printtest
