// The printer libraries built from data/printers.txt, and pdlc's errors.
#include <gtest/gtest.h>

#include "platform/printkit/shipped.h"
#include "tests/platform/printkit/kit.h"
#include "tests/support/run.h"

namespace printtest {
namespace {

// Decodes a whole library file in its stored order. Unlike Library(), it also fails when the file
// length is not a multiple of the record size, so a truncated last record is noticed.
std::vector<printkit::Device> Devices(const char* path) {
  std::vector<printkit::Device> out;
  const auto bytes = testsupport::ReadBytes(path);
  EXPECT_EQ(bytes.size() % printkit::kDeviceSize, 0u);
  for (size_t at = 0; at + printkit::kDeviceSize <= bytes.size(); at += printkit::kDeviceSize) {
    printkit::Device d;
    EXPECT_TRUE(printkit::Decode_device(
        std::span<const std::uint8_t, printkit::kDeviceSize>(bytes.data() + at, printkit::kDeviceSize), d));
    out.push_back(d);
  }
  return out;
}

TEST(PrinterLibraries, BothProgramsShipTheSamePrintersWithTheirNames) {
  const auto lantbx = Devices(LANTBX_PDL), quilrn = Devices(QUILRN_PDL);
  ASSERT_FALSE(lantbx.empty());
  // Has to be fatal, because the loop below indexes both lists with one counter.
  ASSERT_EQ(quilrn.size(), lantbx.size());
  for (size_t i = 0; i < lantbx.size(); ++i) {
    // This library pads its names with blanks to 24 characters, the other does not, so only the
    // leading part can be compared: the 11 characters of "Epson FX-85" are followed by 13 blanks.
    EXPECT_EQ(quilrn[i].name.size(), 24u);
    EXPECT_EQ(quilrn[i].name.substr(0, lantbx[i].name.size()), lantbx[i].name);
    EXPECT_EQ(quilrn[i].xdpi, lantbx[i].xdpi);
    EXPECT_EQ(quilrn[i].init, lantbx[i].init);
  }
  // One of each language the kit speaks.
  for (auto lang : {printkit::Language::kEscP9, printkit::Language::kEscP24, printkit::Language::kPcl5,
                    printkit::Language::kPostScript})
    EXPECT_TRUE(std::any_of(lantbx.begin(), lantbx.end(), [&](const auto& d) { return d.language == lang; }));
  // The shipped default leads both libraries, exactly as the settings
  // blocks carry it.
  const auto lb = testsupport::ReadBytes(LANTBX_PDL), qb = testsupport::ReadBytes(QUILRN_PDL);
  // Compares as many bytes as the shipped block holds, so only the head of the library is checked
  // and the records after it may differ.
  EXPECT_TRUE(std::equal(printkit::kShippedLantbx.begin(), printkit::kShippedLantbx.end(), lb.begin()));
  EXPECT_TRUE(std::equal(printkit::kShippedQuilrn.begin(), printkit::kShippedQuilrn.end(), qb.begin()));
  EXPECT_EQ(lantbx[0].name, "Epson FX-85");
  EXPECT_EQ(quilrn[0].name, "Epson FX-85             ");
  EXPECT_EQ(lantbx[0].language, printkit::Language::kEscP9);
  EXPECT_EQ(lantbx[0].xdpi, 120);
  EXPECT_EQ(lantbx[0].ydpi, 72);
}

TEST(Pdlc, RefusesBadSourcesWithTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Messages starting with a colon include the line number at fault. The two about a record that
  // does not fit have none. The text cases lie just past their limits: 34 bytes against 31 for a
  // finish string, and a 31-character name against 24.
  for (const Case& c : {
           Case{"", "no printers"}, Case{"language escp9\n", ":1: field before the first printer"},
           Case{"[A]\nspeed 9\n", ":2: unknown field 'speed'"},
           Case{"[A]\nlanguage laser\n", ":2: unknown language 'laser'"},
           Case{"[A]\nresolution 120\n", ":2: expected a number"},
           Case{"[A]\nresolution 120 70000\n", ":2: expected a number"},
           Case{"[A]\ninit ESC 256\n", ":2: bad byte '256'"}, Case{"[A]\ninit \"abc\n", ":2: unterminated text"},
           Case{"[A]\nfinish \"0123456789012345678901234567890123\"\n", ":2: more than 31 bytes"},
           Case{"[A printer with a long name here]\n", ":1: printer name longer than 24 characters"},
           Case{"[A]\nlanguage escp9\npins 9\nresolution 1 1\n", "does not fit a device record"},
           Case{"[A]\nlanguage pcl\n", "does not fit a device record"},  // no resolution
       }) {
    SCOPED_TRACE(c.source);
    testsupport::TempDir dir;
    const std::string text = c.source;
    testsupport::WriteBytes(dir / "p.txt", std::vector<unsigned char>(text.begin(), text.end()));
    const auto r = testsupport::Run(PDLC_PATH, {"-o", (dir / "P.PDL").string(), (dir / "p.txt").string()});
    EXPECT_EQ(r.status, 1);
    // Searching for a part of the output leaves room for the file path that may precede the line
    // number.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused source must leave no output file behind, not even a partial one that a later step
    // could take for a finished library.
    EXPECT_FALSE(std::filesystem::exists(dir / "P.PDL"));
  }
}

}  // namespace
}  // namespace printtest
