// Library operations of the slide program, run end to end: create, add,
// delete, update, extract, remove, explode, merge and the listings; their
// error lines and exit statuses; no data loss when a rewrite fails; and
// libraries with broken catalogs.
//
// Extraction writes into the program's directory, so every test runs its own
// copy of lantbx inside its temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/status.h"
#include "slide/catalog.h"
#include "slide/program.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

namespace fs = std::filesystem;
using testsupport::RunResult;
using Bytes = std::vector<unsigned char>;

namespace {

// The banner is preceded by a newline, and each later line of a run brings its own leading newline
// as well, so the pieces can be joined without separators.
const std::string kBannerLine = std::string("\n") + slide::kBanner;
// The first newline ends the last line shown and the second leaves a blank line. Error runs are
// expected to end with this text on standard output too.
const std::string kDone = "\n\nLanternbox has completed.\n";

// Standard output of a command-line run: banner, the lines, completion line.
std::string Shown(const std::vector<std::string>& lines) {
  // For one line "X" the result is a newline, the banner, a newline, "X" and then kDone. With an
  // empty list kDone follows the banner directly.
  std::string s = kBannerLine;
  for (const auto& l : lines) s += "\n" + l;
  return s + kDone;
}

// Adds the closing full stop, so callers pass the message without one. A message that ends in an
// empty name therefore ends in ": .".
std::string ErrLine(const std::string& text) { return "\nError: " + text + ".\n"; }

// A slide of `vectors` vectors: distinct sizes and bytes for each test slide.
Bytes Slide(int vectors) {
  // The bytes depend on the count alone, so a test may call Slide(4) again to get the expected
  // value instead of keeping the first result. Vector 0 is (0, 0, 1, 100) and vector 1 is (1, 2,
  // 4, 99).
  slidegen::SlideBuilder b;
  for (int i = 0; i < vectors; ++i) b.Vector(i, 2 * i, 3 * i + 1, 100 - i);
  return b.End().bytes();
}

// Low byte first, whatever the byte order of the host: 176 is stored as B0 00 00 00. The cast
// keeps the low eight bits of each shifted value.
void PutLE32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The text is 28 bytes long including the carriage return, line feed and 1A byte; the four bytes
// after it stay 0 and fill the header to 32.
Bytes Header() {
  const std::string_view text = "AutoCAD Slide Library 1.0\r\n\x1a";
  Bytes b(32, 0);
  std::copy(text.begin(), text.end(), b.begin());
  return b;
}

// A catalog entry as stored: the name fills at most the 32-byte field (a
// 32-character name has no terminating 0).
void PutEntry(Bytes& b, const std::string& name, std::uint32_t offset) {
  // An entry is 36 bytes, the 32-byte name field and a 4-byte offset. A shorter name is padded
  // with zeros and a longer one is cut at 32.
  Bytes field(32, 0);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), field.begin());
  b.insert(b.end(), field.begin(), field.end());
  PutLE32(b, offset);
}

// One slide of an expected library. The order in a list of these is both the catalog order and the
// order of the slide bytes.
struct Entry {
  std::string name;
  Bytes slide;
};

// The library this program must write for `entries`: header, catalog with
// the slides back to back after the end entry, the slides.
Bytes Library(const std::vector<Entry>& entries) {
  // The first slide starts after the 32-byte header, 36 bytes for each entry and 36 for the end
  // entry, which gives 68 + 36n. With three entries that is 176, and each further offset adds the
  // length of the slide before it.
  Bytes b = Header();
  std::uint32_t offset = 68 + 36 * static_cast<std::uint32_t>(entries.size());
  for (const auto& e : entries) {
    PutEntry(b, e.name, offset);
    offset += static_cast<std::uint32_t>(e.slide.size());
  }
  // These 36 zero bytes are the end entry: its empty name is what marks the end of the catalog. An
  // empty library is thus 68 bytes long.
  b.resize(b.size() + 36, 0);
  for (const auto& e : entries) b.insert(b.end(), e.slide.begin(), e.slide.end());
  return b;
}

// Reads the offset field of the entry with this index, counted from 0: for entry 1 the bytes at
// 100 to 103. There is no range check, so the entry must lie wholly inside the library. The top
// byte is widened to unsigned before the shift, because a plain byte would be promoted to int and
// could reach the sign bit.
std::uint32_t OffsetAt(const Bytes& lib, size_t entry) {
  size_t p = 32 + 36 * entry + 32;
  return lib[p] | lib[p + 1] << 8 | lib[p + 2] << 16 | static_cast<std::uint32_t>(lib[p + 3]) << 24;
}

// Gives each test a fresh directory with the program, three slides as files and two libraries,
// DEMO.SLB holding those slides and EMPTY.SLB holding none. Tests compare whole files with what
// Library() builds, so a wrong offset, a stray byte or a changed order shows up as a difference.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(testsupport::LantbxPath(), dir() / "lantbx");
    a_ = Slide(1);
    b_ = Slide(2);
    c_ = Slide(3);
    Put("A.SLD", a_);
    Put("B.SLD", b_);
    Put("C.SLD", c_);
    Put("DEMO.SLB", Library({{"A", a_}, {"B", b_}, {"C", c_}}));
    Put("EMPTY.SLB", Library({}));
  }

  const fs::path& dir() const { return tmp_.path(); }
  void Put(const std::string& name, const Bytes& bytes) const { testsupport::WriteBytes(dir() / name, bytes); }
  Bytes Get(const std::string& name) const { return testsupport::ReadBytes(dir() / name); }
  // Looks at the name itself and does not follow links, so a dangling link counts as present.
  // Checks for leftover files need this, since a leftover link would otherwise go unnoticed.
  bool Has(const std::string& name) const { return fs::exists(fs::symlink_status(dir() / name)); }
  // Where command-line extraction writes, as the program names it: the
  // current directory (the program's own is this one too).
  std::string ExtractDir() const { return ""; }

  // Runs the fixture's copy of the program with the temporary directory as current directory. The
  // input holds one character for each expected question, in order: "ny" refuses the first file
  // and allows the second.
  RunResult Lantbx(const std::vector<std::string>& args, const std::string& input = "") const {
    testsupport::RunOptions o;
    o.cwd = dir();
    o.input = input;
    return testsupport::Run((dir() / "lantbx").string(), args, o);
  }
  // Call this after a run, whether it succeeded or failed: neither temporary name may remain, not
  // even as a link.
  void ExpectNoTemporaries() const {
    EXPECT_FALSE(Has("LANTBX.$$1"));
    EXPECT_FALSE(Has("LANTBX.$$2"));
  }

  testsupport::TempDir tmp_;
  // The same bytes that SetUp writes to the slide files, kept so that expected libraries can be
  // built from them even after a test has changed or removed the files.
  Bytes a_, b_, c_;
};

TEST_F(LibraryTest, CreateLaysOutCatalogThenSlides) {
  // The third slide is named with a DOS path and a foreign extension. The program has to find
  // DWG/PLAN.SLD on disk, show the path with its backslash and store the bare name PLAN in the
  // catalog.
  fs::create_directory(dir() / "DWG");
  Bytes plan = Slide(5);
  Put("DWG/PLAN.SLD", plan);
  auto r = Lantbx({"i", "new", "a", "b", "DWG\\PLAN.XYZ"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Shown({"Building catalog...", "Adding Slide: A.SLD", "Adding Slide: B.SLD",
                          "Adding Slide: DWG\\PLAN.SLD"}));
  Bytes lib = Get("NEW.SLB");
  EXPECT_EQ(lib, Library({{"A", a_}, {"B", b_}, {"PLAN", plan}}));
  // Three entries and the end entry take 4 * 36 = 144 bytes after the 32-byte header, so the first
  // slide starts at 176 and the second right behind it.
  EXPECT_EQ(OffsetAt(lib, 0), 176u);
  EXPECT_EQ(OffsetAt(lib, 1), 176u + a_.size());
  ExpectNoTemporaries();
}

TEST_F(LibraryTest, CreateKeepsRepeatedNames) {
  // Both entries extract to A.SLD, which the fixture has already put there, so the explode below
  // asks twice and needs two answers.
  ASSERT_EQ(Lantbx({"i", "new", "a", "a"}).status, 0);
  EXPECT_EQ(Get("NEW.SLB"), Library({{"A", a_}, {"A", a_}}));
  ASSERT_EQ(Lantbx({"x", "new"}, "yy").status, 0);
  EXPECT_EQ(Get("A.SLD"), a_);
}

TEST_F(LibraryTest, EmptyEntriesOfForeignLibrariesExtractEmpty) {
  // An empty slide shares its offset with the next one and stays empty.
  Put("NEW.SLB", Library({{"NIL", {}}, {"A", a_}}));
  // NIL and A both have the offset 140, 68 + 2 * 36, so the length of NIL must come out as 0
  // rather than as the length of A. NIL.SLD does not exist yet, so the question concerns A.SLD
  // alone and the second answer is spare.
  ASSERT_EQ(Lantbx({"x", "new"}, "yy").status, 0);
  EXPECT_EQ(Get("NIL.SLD"), Bytes{});
  EXPECT_EQ(Get("A.SLD"), a_);
}

TEST_F(LibraryTest, CreateReplacesAnExistingLibraryOnlyWhenAllowed) {
  // After "y" the library is built anew and not added to: A and B are gone and C is the one entry
  // left.
  auto r = Lantbx({"i", "demo", "c"}, "y");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Shown({"OK to overwrite file: DEMO.SLB (Y/N)? Y", "Building catalog...", "Adding Slide: C.SLD"}));
  EXPECT_EQ(Get("DEMO.SLB"), Library({{"C", c_}}));
}

TEST_F(LibraryTest, AddMovesOldSlidesBy36PerNewEntry) {
  Bytes d = Slide(4), e = Slide(6);
  Put("D.SLD", d);
  Put("E.SLD", e);
  // Taken before the run, because the old end of the file, moved by the growth of the catalog, is
  // where the first added slide must start.
  const size_t old_length = Get("DEMO.SLB").size();
  auto r = Lantbx({"a", "demo", "d", "e"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Shown({"Updating Catalog...", "Copying original slides...", "Adding Slide: D.SLD",
                          "Adding Slide: E.SLD"}));
  Bytes lib = Get("DEMO.SLB");
  EXPECT_EQ(lib, Library({{"A", a_}, {"B", b_}, {"C", c_}, {"D", d}, {"E", e}}));
  // Two new entries lengthen the catalog by 72 bytes, so A moves from 176 to 248. That is also 68
  // + 36 * 5, the start for a library of five.
  EXPECT_EQ(OffsetAt(lib, 0), 176u + 72);
  EXPECT_EQ(OffsetAt(lib, 3), old_length + 72);
  ExpectNoTemporaries();

  // A library whose catalog was emptied gets only the new slides.
  ASSERT_EQ(Lantbx({"a", "empty", "d"}).status, 0);
  EXPECT_EQ(Get("EMPTY.SLB"), Library({{"D", d}}));
}

TEST_F(LibraryTest, DeleteClosesUpTheSlides) {
  struct Case {
    const char* entry;
    const char* shown;
    std::vector<Entry> left;
  } cases[] = {
      {"a", "A", {{"B", b_}, {"C", c_}}},
      {"b", "B", {{"A", a_}, {"C", c_}}},
      {"C.XYZ", "C", {{"A", a_}, {"B", b_}}},
  };
  const Bytes original = Get("DEMO.SLB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The previous row shortened the library, so each row starts again from the saved bytes.
    Put("DEMO.SLB", original);
    auto r = Lantbx({"d", "demo", c.entry});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Shown({"Searching catalog...", std::string("Deleting Slide: ") + c.shown, "Scrunching up slides..."}));
    EXPECT_EQ(Get("DEMO.SLB"), Library(c.left));
    ExpectNoTemporaries();
  }
  Put("ONE.SLB", Library({{"A", a_}}));
  ASSERT_EQ(Lantbx({"d", "one", "a"}).status, 0);
  // Deleting the last remaining entry leaves a valid empty library, 32 bytes of header and 36 of
  // end entry, and not an empty or missing file.
  EXPECT_EQ(Get("ONE.SLB").size(), 68u);
  EXPECT_EQ(Get("ONE.SLB"), Library({}));
}

TEST_F(LibraryTest, UpdateReplacesTheEntryAndMakesItLast) {
  Bytes a2 = Slide(7);
  Put("A.SLD", a2);
  auto r = Lantbx({"u", "demo", "a"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // An update shows the lines of a deletion followed by those of an addition, which is also why
  // the entry ends up last in the catalog.
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Deleting Slide: A", "Scrunching up slides...", "Updating Catalog...",
                          "Copying original slides...", "Adding Slide: A.SLD"}));
  EXPECT_EQ(Get("DEMO.SLB"), Library({{"B", b_}, {"C", c_}, {"A", a2}}));
  ExpectNoTemporaries();
}

TEST_F(LibraryTest, MergeAppendsOnlyNewNames) {
  // The two slides called X have different bytes, so this shows that duplicates are decided by
  // name and that the one already in the first library is kept.
  Bytes x = Slide(1), z = Slide(2), x2 = Slide(3), y = Slide(4);
  Put("FIRST.SLB", Library({{"X", x}, {"Z", z}}));
  const Bytes second = Library({{"X", x2}, {"Y", y}});
  Put("SECOND.SLB", second);
  auto r = Lantbx({"m", "first", "second"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Shown({"Updating catalog...", "Duplicate Slide not Added: X", "Adding Slide: Y",
                          "Copying Original Slides...", "Merging Temporary Files..."}));
  // Y goes behind Z, and the library merged from is left byte for byte as it was.
  EXPECT_EQ(Get("FIRST.SLB"), Library({{"X", x}, {"Z", z}, {"Y", y}}));
  EXPECT_EQ(Get("SECOND.SLB"), second);
  ExpectNoTemporaries();

  // Into an empty library: every entry is new.
  ASSERT_EQ(Lantbx({"m", "empty", "second"}).status, 0);
  EXPECT_EQ(Get("EMPTY.SLB"), second);
}

TEST_F(LibraryTest, ExtractWritesTheEntrysBytesIntoTheCurrentDirectory) {
  // The library lies in the current directory, the program elsewhere (an
  // installed program's directory is not the user's to write).
  fs::create_directory(dir() / "work");
  const Bytes lib = Get("DEMO.SLB");
  testsupport::WriteBytes(dir() / "work" / "DEMO.SLB", lib);
  // Without this the fixture's own B.SLD would hide a slide wrongly written beside the program;
  // the check further down relies on its absence.
  fs::remove(dir() / "B.SLD");
  testsupport::RunOptions o;
  o.cwd = dir() / "work";
  auto r = testsupport::Run((dir() / "lantbx").string(), {"e", "demo", "b"}, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Extracting Slide: B"}));
  // The catalog stores no lengths. A slide ends where the next one starts, so B is the range from
  // the offset of entry 1 to that of entry 2.
  const long start = OffsetAt(lib, 1), end = OffsetAt(lib, 2);
  const Bytes b = testsupport::ReadBytes(dir() / "work" / "B.SLD");
  EXPECT_EQ(b, Bytes(lib.begin() + start, lib.begin() + end));
  EXPECT_EQ(b, b_);
  EXPECT_FALSE(fs::exists(dir() / "B.SLD"));
  EXPECT_EQ(testsupport::ReadBytes(dir() / "work" / "DEMO.SLB"), lib);
  // A second run asks about the file that is there, as it is spelled.
  fs::rename(dir() / "work" / "B.SLD", dir() / "work" / "b.sld");
  // One answer is enough: A.SLD and C.SLD are not in the work directory, so the run can ask about
  // B alone, and refusing it must not stop the others.
  o.input = "n";
  r = testsupport::Run((dir() / "lantbx").string(), {"x", "demo"}, o);
  EXPECT_EQ(r.status, 0);
  // The entry extracts to B.SLD, yet the existing b.sld counts as the same file, and the question
  // shows the spelling found on disk.
  EXPECT_NE(r.out.find("OK to overwrite file: b.sld (Y/N)? N"), std::string::npos) << r.out;
  EXPECT_EQ(testsupport::ReadBytes(dir() / "work" / "b.sld"), b_);
  EXPECT_EQ(testsupport::ReadBytes(dir() / "work" / "A.SLD"), a_);
}

TEST_F(LibraryTest, ExplodeAsksBeforeEachExistingFile) {
  // With A.SLD gone the first extraction has nothing to ask, so "n" goes to B and "y" to C.
  fs::remove(dir() / "A.SLD");
  Bytes old_b = Slide(9), old_c = Slide(8);
  Put("B.SLD", old_b);
  Put("C.SLD", old_c);
  auto r = Lantbx({"x", "demo"}, "ny");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string p = ExtractDir();
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Extracting Slide: A", "Extracting Slide: B",
                          "OK to overwrite file: " + p + "B.SLD (Y/N)? N", "Extracting Slide: C",
                          "OK to overwrite file: " + p + "C.SLD (Y/N)? Y"}));
  EXPECT_EQ(Get("A.SLD"), a_);
  EXPECT_EQ(Get("B.SLD"), old_b);  // refused: only this one skipped
  EXPECT_EQ(Get("C.SLD"), c_);
}

TEST_F(LibraryTest, RemoveDeletesTheEntryOnlyWhenItWasExtracted) {
  const Bytes original = Get("DEMO.SLB");
  const Bytes mine = Slide(9);
  Put("A.SLD", mine);
  // Refusing the overwrite means the slide was not saved, so deleting the entry would lose it. The
  // run still counts as a success with status 0.
  auto r = Lantbx({"r", "demo", "a"}, "n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Extracting Slide: A",
                          "OK to overwrite file: " + ExtractDir() + "A.SLD (Y/N)? N"}));
  EXPECT_EQ(Get("A.SLD"), mine);
  EXPECT_EQ(Get("DEMO.SLB"), original);

  fs::remove(dir() / "B.SLD");
  r = Lantbx({"r", "demo", "b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The catalog is searched twice, once for the extraction and once for the deletion that follows
  // it.
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Extracting Slide: B", "Searching catalog...", "Deleting Slide: B",
                          "Scrunching up slides..."}));
  EXPECT_EQ(Get("B.SLD"), b_);
  EXPECT_EQ(Get("DEMO.SLB"), Library({{"A", a_}, {"C", c_}}));
  ExpectNoTemporaries();
}

TEST_F(LibraryTest, ListingsOneAndSixNamesToALine) {
  std::vector<Entry> entries;
  // Thirteen names make two full lines of six and one line of a single name. One of them has
  // twelve characters, the full width of a column, and another has eight, which takes four blanks
  // of padding.
  for (const char* n : {"EIGHTCHR", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "TWELVECHARSX"})
    entries.push_back({n, Slide(1)});
  Put("LIST.SLB", Library(entries));
  const std::string head = kBannerLine + "\nSlide files included:\n\n     ";

  std::string tall = head;
  for (const auto& e : entries) tall += e.name + "\n     ";
  auto r = Lantbx({"l", "list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, tall + kDone);

  // Each name is padded to twelve characters, and after every sixth one a new line starts with the
  // five blanks of indentation. The final line is closed by a newline without that indentation.
  r = Lantbx({"w", "list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head +
                       "EIGHTCHR    B           C           D           E           F           \n     "
                       "G           H           I           J           K           L           \n     "
                       "TWELVECHARSX\n" +
                       kDone);

  // With no names the one-column listing adds nothing to its heading, while the wide one still
  // closes its line. The second call also shows that the case of the command letter does not
  // matter and that a foreign extension is replaced.
  EXPECT_EQ(Lantbx({"l", "empty"}).out, head + kDone);
  EXPECT_EQ(Lantbx({"W", "EMPTY.XYZ"}).out, head + "\n" + kDone);
}

// Every row starts from the fixture's files.
struct ErrorCase {
  std::vector<std::string> args;
  // Characters for the questions the run will ask; empty where none is expected.
  std::string input;
  std::string err;                  // "" for none; "{P}" stands for the program's directory
  std::vector<std::string> shown;   // lines between banner and completion line
  // 1 for a run that ended with an error line, 2 for the row where the user refuses to overwrite
  // the library, which prints no error.
  int status;
  // Changes the directory after the shared files have been put back and before the run; null where
  // the row needs nothing.
  std::function<void(const fs::path&)> setup;
};

TEST_F(LibraryTest, ErrorLinesAndExitStatuses) {
  const std::string n3 = ErrLine("Incorrect number of arguments");
  // One character more than an entry name may have, so it fails on the length and not on the
  // missing file.
  const std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 characters
  // The lines shown tell how far each run got. Adding a missing slide fails after "Updating
  // Catalog...", whereas a name already in the library is refused before any progress line. In
  // that row both C and B are in the library, C is given first, and B is the one reported.
  const ErrorCase cases[] = {
      {{"l"}, "", n3, {}, 1, nullptr},
      {{"w", "demo", "x"}, "", n3, {}, 1, nullptr},
      {{"i", "demo"}, "", n3, {}, 1, nullptr},
      {{"a", "demo"}, "", n3, {}, 1, nullptr},
      {{"d", "demo"}, "", n3, {}, 1, nullptr},
      {{"u", "demo", "a", "b"}, "", n3, {}, 1, nullptr},
      {{"e", "demo"}, "", n3, {}, 1, nullptr},
      {{"r", "demo", "a", "b"}, "", n3, {}, 1, nullptr},
      {{"x", "demo", "a"}, "", n3, {}, 1, nullptr},
      {{"m", "demo"}, "", n3, {}, 1, nullptr},
      {{"l", "nolib.xyz"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"a", "nolib", "a"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"d", "nolib", "a"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"x", "nolib"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"m", "nolib", "demo"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"a", "demo", "missing"}, "", ErrLine("Can't open slide file: MISSING.SLD"), {"Updating Catalog..."}, 1, nullptr},
      {{"i", "new", "a", "missing"}, "", ErrLine("Can't open slide file: MISSING.SLD"), {"Building catalog..."}, 1,
       nullptr},
      {{"m", "demo", "nolib"}, "", ErrLine("Can't open library file: NOLIB.SLB"), {}, 1, nullptr},
      {{"a", "demo", "c", "b"}, "", ErrLine("Slide to add already in library: B"), {}, 1, nullptr},
      {{"m", "demo", "demo"}, "", ErrLine("Library to merge has no unique entries"), {}, 1, nullptr},
      {{"e", "demo", "zz"}, "", ErrLine("Entry to extract isn't in library: ZZ"), {"Searching catalog..."}, 1, nullptr},
      {{"x", "empty"}, "", ErrLine("Entry to extract isn't in library: "), {"Searching catalog..."}, 1, nullptr},
      {{"d", "demo", "zz"}, "", ErrLine("Entry to update or delete isn't in library: ZZ"), {"Searching catalog..."}, 1,
       nullptr},
      {{"u", "demo", "zz"}, "", ErrLine("Entry to update or delete isn't in library: ZZ"), {"Searching catalog..."}, 1,
       nullptr},
      {{"a", "demo", long_name}, "", ErrLine("Entry name is longer than 31 characters: " + long_name),
       {"Updating Catalog..."}, 1, nullptr},
      {{"i", "new", long_name}, "", ErrLine("Entry name is longer than 31 characters: " + long_name),
       {"Building catalog..."}, 1, nullptr},
      {{"i", "demo", "a"}, "n", "", {"OK to overwrite file: DEMO.SLB (Y/N)? N"}, 2, nullptr},
      {{"e", "demo", "c"},
       "y",
       ErrLine("Can't open new slide file: {P}C.SLD"),
       {"Searching catalog...", "Extracting Slide: C", "OK to overwrite file: {P}C.SLD (Y/N)? Y"},
       1,
       [](const fs::path& d) {
         fs::remove(d / "C.SLD");
         // A directory stands where the slide should go. The name exists, so the question is
         // asked, but after "y" it cannot be replaced by a file and the run ends in an error.
         fs::create_directory(d / "C.SLD");
       }},
  };
  auto fill = [&](std::string s) {
    // Replaces markers until none is left. This ends because the text put in does not contain the
    // marker itself.
    for (size_t at; (at = s.find("{P}")) != std::string::npos;) s.replace(at, 3, ExtractDir());
    return s;
  };
  const Bytes original = Get("DEMO.SLB");
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // DEMO.SLB and C.SLD are restored for each row, so that a row cannot pass or fail because of
    // the one before.
    Put("DEMO.SLB", original);
    Put("C.SLD", c_);
    if (c.setup) c.setup(dir());
    auto r = Lantbx(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, fill(c.err));
    std::vector<std::string> shown;
    for (const auto& l : c.shown) shown.push_back(fill(l));
    EXPECT_EQ(r.out, Shown(shown));
    EXPECT_EQ(Get("DEMO.SLB"), original);
    // Some rows fail while creating NEW.SLB, after "Building catalog..." was shown. A library that
    // could not be completed must not appear under its name.
    EXPECT_FALSE(Has("NEW.SLB"));
    ExpectNoTemporaries();
    // The setup may have left a directory here, which the next Put could not write over as a file.
    if (c.setup) fs::remove(dir() / "C.SLD");
  }
}

// A rewrite refused part way leaves the library byte for byte as it was and
// no temporary file behind (file faults: tests/platform/dos).
TEST_F(LibraryTest, FailedRewritesKeepTheLibrary) {
  // Two entries, the second with a 32-character name that fills its field. The program can read
  // such a name but refuses to write it back, so operations that have to copy this entry into a
  // new catalog fail.
  Bytes with_long = Header();
  PutEntry(with_long, "A", 104);
  PutEntry(with_long, std::string(32, 'N'), 104 + static_cast<std::uint32_t>(a_.size()));
  with_long.resize(with_long.size() + 36, 0);
  with_long.insert(with_long.end(), a_.begin(), a_.end());
  with_long.insert(with_long.end(), b_.begin(), b_.end());
  // Each row fails after part of its work could have been done. The update would have deleted A
  // before it finds no file to add, and the last row has permission to overwrite the library but
  // meets a missing second slide. In the row that deletes A, the name complained of belongs to the
  // entry that stays.
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
    std::function<void(const fs::path&)> setup;
  } cases[] = {
      {{"u", "demo", "a"}, "", ErrLine("Can't open slide file: A.SLD"), [](const fs::path& d) { fs::remove(d / "A.SLD"); }},
      {{"u", "demo", std::string(32, 'N')},
       "",
       ErrLine("Entry name is longer than 31 characters: " + std::string(32, 'N')),
       [&](const fs::path& d) { testsupport::WriteBytes(d / "DEMO.SLB", with_long); }},
      {{"d", "demo", "a"},
       "",
       ErrLine("Entry name is longer than 31 characters: " + std::string(32, 'N')),
       [&](const fs::path& d) { testsupport::WriteBytes(d / "DEMO.SLB", with_long); }},
      {{"m", "empty", "demo"},
       "",
       ErrLine("Entry name is longer than 31 characters: " + std::string(32, 'N')),
       [&](const fs::path& d) { testsupport::WriteBytes(d / "DEMO.SLB", with_long); }},
      {{"a", "demo", "d", "missing"}, "", ErrLine("Can't open slide file: MISSING.SLD"),
       [](const fs::path& d) { testsupport::WriteBytes(d / "D.SLD", Slide(4)); }},
      {{"i", "demo", "a", "missing"}, "y", ErrLine("Can't open slide file: MISSING.SLD"), nullptr},
  };
  const Bytes original = Get("DEMO.SLB");
  const Bytes empty = Get("EMPTY.SLB");
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    Put("DEMO.SLB", original);
    Put("A.SLD", a_);
    if (c.setup) c.setup(dir());
    // Read after the setup, because some rows replace the library there and that version is the
    // one that must survive.
    const Bytes before = Get("DEMO.SLB");
    auto r = Lantbx(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    // Just the end is compared, as the rows stop at different points and show different progress
    // lines.
    EXPECT_TRUE(r.out.ends_with(kDone));
    EXPECT_EQ(Get("DEMO.SLB"), before);
    // The merge row writes to EMPTY.SLB and not to DEMO.SLB, so both libraries are checked.
    EXPECT_EQ(Get("EMPTY.SLB"), empty);
    ExpectNoTemporaries();
  }
}

TEST_F(LibraryTest, NoTemporaryFileMeansError7AndNoChange) {
  fs::create_directory(dir() / "LANTBX.$$1");  // cannot be replaced by a file
  Put("D.SLD", Slide(4));
  Put("OTHER.SLB", Library({{"Q", Slide(2)}}));
  const Bytes original = Get("DEMO.SLB");
  // Covers the operations that rewrite an existing library. Remove is the odd one: it extracts
  // first, so it fails on the slide's temporary and names the slide, before the library is
  // touched.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"a", "demo", "d"}, {"d", "demo", "b"}, {"u", "demo", "a"}, {"m", "demo", "other"}, {"r", "demo", "b"}}) {
    SCOPED_TRACE(args[0]);
    // B.SLD must be absent for the remove row, otherwise the run would ask whether to overwrite it
    // and no answer is supplied.
    fs::remove(dir() / "B.SLD");
    auto r = Lantbx(args);
    EXPECT_EQ(r.status, 1);
    // The extracted slide is built beside its target like the library.
    EXPECT_EQ(r.err, args[0] == "r" ? ErrLine("Can't open new slide file: " + ExtractDir() + "B.SLD")
                                    : ErrLine("Can't open temporary file"));
    EXPECT_EQ(Get("DEMO.SLB"), original);
  }
  // Creating: the library cannot be made.
  auto r = Lantbx({"i", "new", "a"});
  // When creating, the message names the library itself and not the temporary file.
  EXPECT_EQ(r.err, ErrLine("Can't open library file: NEW.SLB"));
  EXPECT_FALSE(Has("NEW.SLB"));
}

TEST_F(LibraryTest, PlantedLinksAreNeverWrittenThrough) {
  const Bytes secret = {'k', 'e', 'e', 'p'};
  Put("VICTIM", secret);
  // The link has the temporary's name and points at another file. Opening it for writing would
  // empty that file, so the program must replace the link; the run is expected to succeed all the
  // same.
  fs::create_symlink(dir() / "VICTIM", dir() / "LANTBX.$$1");
  Put("D.SLD", Slide(4));
  auto r = Lantbx({"a", "demo", "d"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Get("VICTIM"), secret);
  EXPECT_EQ(Get("DEMO.SLB"), Library({{"A", a_}, {"B", b_}, {"C", c_}, {"D", Slide(4)}}));
  ExpectNoTemporaries();

  // Extraction targets: a link to an existing file (after "Y") and a
  // dangling one both give error 8.
  fs::remove(dir() / "A.SLD");
  fs::create_symlink(dir() / "VICTIM", dir() / "A.SLD");
  // The answer "y" allows replacing A.SLD, but a link as target is still refused, and the file it
  // points to must keep its bytes.
  r = Lantbx({"e", "demo", "a"}, "y");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrLine("Can't open new slide file: " + ExtractDir() + "A.SLD"));
  EXPECT_EQ(Get("VICTIM"), secret);
  fs::remove(dir() / "B.SLD");
  fs::create_symlink(dir() / "NOWHERE", dir() / "B.SLD");
  r = Lantbx({"e", "demo", "b"});
  EXPECT_EQ(r.err, ErrLine("Can't open new slide file: " + ExtractDir() + "B.SLD"));
  // Creating B.SLD through the dangling link would have made this file.
  EXPECT_FALSE(Has("NOWHERE"));
}

TEST_F(LibraryTest, ExtractionWritesOnlyBareNames) {
  // Names that would leave the directory are refused before anything is
  // written (see the identification table); names that are no file name
  // are written as NONAME.SLD.
  Bytes dots = Slide(3), hidden = Slide(4);
  // Neither name can serve as a file name, so both go to NONAME.SLD. The first writes it without a
  // question, the second finds it there, asks once and replaces it.
  Put("BAD.SLB", Library({{"..", dots}, {".HIDDEN", hidden}}));
  const auto before = std::distance(fs::directory_iterator(dir()), fs::directory_iterator());
  auto r = Lantbx({"x", "bad"}, "y");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Shown({"Searching catalog...", "Extracting Slide: ..", "Extracting Slide: .HIDDEN",
                          "OK to overwrite file: " + ExtractDir() + "NONAME.SLD (Y/N)? Y"}));
  EXPECT_EQ(Get("NONAME.SLD"), hidden);  // "..", then ".HIDDEN" over it
  // Counting the directory catches a file of an unexpected name as well: two slides were
  // extracted, yet exactly one file is new.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), before + 1);
  EXPECT_FALSE(fs::exists(dir().parent_path() / "NONAME.SLD"));
}

// Libraries this program would not write: each reads as documented in
// slide/libwrite.h, never beyond the file.
TEST_F(LibraryTest, BrokenCatalogsHaveDefinedResults) {
  const Bytes p = Slide(1), q = Slide(2);
  // Without the end entry the bytes stop right after the last entry, or whatever is joined on
  // follows it directly.
  auto cat = [](std::vector<std::pair<std::string, std::uint32_t>> entries, bool end_entry) {
    Bytes b = Header();
    for (const auto& [name, offset] : entries) PutEntry(b, name, offset);
    if (end_entry) b.resize(b.size() + 36, 0);
    return b;
  };
  auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // 32 + 108 = 140, the offset at which slide data starts in the rows with two entries and an end
  // entry.
  const std::uint32_t data = 32 + 36 * 3;  // after two entries and the end entry
  // In the first two rows P has the offset 68, just past its own entry. With nothing behind it the
  // slide is empty; with ten bytes behind it those are too few for another entry, so the catalog
  // ends there and they become the slide.
  struct Case {
    const char* what;
    Bytes library;
    std::vector<std::string> names;  // as listed
    // A slide ends at the next higher offset in the file, whichever entry has it, or at the end of
    // the file. In the row out of catalog order Q starts at 140 and ends where P starts, and P
    // runs to the end. An offset of 1000000 lies past the end and gives an empty slide, while P
    // before it stops at the end of the file.
    std::vector<Bytes> slides;       // as extracted, catalog order
    // The whole library expected after the first name is deleted, with catalog and offsets rebuilt
    // in the regular layout. The row with the 32-character name leaves this unused, as its rewrite
    // is refused.
    std::vector<Entry> after_delete_first;
  } cases[] = {
      {"catalog runs off the end", cat({{"P", 68}}, false), {"P"}, {{}}, {}},
      {"partial entry at the end", join(cat({{"P", 68}}, false), Bytes(10, 7)), {"P"}, {Bytes(10, 7)}, {}},
      {"name without a 0",
       join(cat({{"P", data}, {std::string(32, 'L'), data + static_cast<std::uint32_t>(p.size())}}, true), join(p, q)),
       {"P", std::string(32, 'L')},
       {p, q},
       {}},  // cannot be written back: error 22
      {"offset past the end",
       join(cat({{"P", data}, {"Q", 1000000}}, true), p),
       {"P", "Q"},
       {p, {}},
       {{"Q", {}}}},
      {"slides out of catalog order",
       join(cat({{"P", data + static_cast<std::uint32_t>(q.size())}, {"Q", data}}, true), join(q, p)),
       {"P", "Q"},
       {p, q},
       {{"Q", q}}},
      {"offset into the catalog",
       join(cat({{"P", 0}, {"Q", data}}, true), q),
       {"P", "Q"},
       {},  // checked below: P holds the header and catalog bytes
       {{"Q", q}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The explode below gets no input, so slides left by the fixture or an earlier row must be
    // gone or it would ask about them.
    for (const auto& f : fs::directory_iterator(dir()))
      if (f.path().extension() == ".SLD") fs::remove(f.path());
    Put("BAD.SLB", c.library);

    auto r = Lantbx({"l", "bad"});
    EXPECT_EQ(r.status, 0);
    std::string listed = kBannerLine + "\nSlide files included:\n\n     ";
    for (const auto& n : c.names) listed += n + "\n     ";
    EXPECT_EQ(r.out, listed + kDone);

    r = Lantbx({"x", "bad"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < c.slides.size(); ++i) EXPECT_EQ(Get(c.names[i] + ".SLD"), c.slides[i]) << c.names[i];
    if (c.slides.empty()) {
      // P has the offset 0 and Q the offset 140, so P comes out as the first 140 bytes of the
      // library, header and catalog included.
      EXPECT_EQ(Get("P.SLD"), Bytes(c.library.begin(), c.library.begin() + data));
      EXPECT_EQ(Get("Q.SLD"), q);
    }

    r = Lantbx({"d", "bad", c.names[0]});
    // Deleting P means writing the other entry back. A name over 31 characters makes that fail,
    // and the library has to stay as it was, although listing and extracting it worked.
    if (c.names.size() > 1 && c.names[1].size() > 31) {
      EXPECT_EQ(r.err, ErrLine("Entry name is longer than 31 characters: " + c.names[1]));
      EXPECT_EQ(Get("BAD.SLB"), c.library);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Get("BAD.SLB"), Library(c.after_delete_first));
    }
  }
}

// Real libraries: each lists, and each exploded slide equals its byte range
// in the library, computed here from the catalog.
TEST_F(LibraryTest, CorpusLibrariesExplodeToTheirByteRanges) {
  const fs::path corpus = testsupport::CorpusDir();
  if (corpus.empty() || !fs::is_directory(corpus / "libraries")) GTEST_SKIP() << "no corpus";
  for (const auto& f : fs::directory_iterator(corpus / "libraries")) {
    SCOPED_TRACE(f.path().filename().string());
    // A directory of its own for each library, so that slides of the same name in two libraries do
    // not meet.
    testsupport::TempDir run;
    fs::copy_file(testsupport::LantbxPath(), run.path() / "lantbx");
    fs::copy_file(f.path(), run.path() / "LIB.SLB");
    // The copy can take over read-only permissions from the corpus file.
    fs::permissions(run.path() / "LIB.SLB", fs::perms::owner_write, fs::perm_options::add);
    const Bytes lib = testsupport::ReadBytes(f.path());
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    // Walks the catalog independently of the program's reader: the first entry is at 32, and one
    // that does not fit whole before the end of the file is not read.
    for (size_t at = 32; at + 36 <= lib.size(); at += 36) {
      std::string name(lib.begin() + static_cast<long>(at), lib.begin() + static_cast<long>(at + 32));
      // Cuts the name at its first 0. If there is none, find gives the largest size_t and the
      // minimum leaves all 32 characters.
      name.resize(std::min(name.find('\0'), name.size()));
      if (name.empty()) break;
      entries.push_back({name, OffsetAt(lib, (at - 32) / 36)});
    }
    testsupport::RunOptions o;
    o.cwd = run.path();
    const std::string prog = (run.path() / "lantbx").string();
    auto r = testsupport::Run(prog, {"l", "lib"}, o);
    EXPECT_EQ(r.status, 0);
    r = testsupport::Run(prog, {"x", "lib"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& [name, start] = entries[i];
      // Takes the next entry in the catalog as the end of this slide, which is right when offsets
      // do not decrease. The two assertions below stop the test for a library where that does not
      // hold.
      const size_t end = i + 1 < entries.size() ? entries[i + 1].second : lib.size();
      ASSERT_LE(start, end) << name;
      ASSERT_LE(end, lib.size()) << name;
      // An extension stored in the entry name is replaced, so a name with a dot and one without
      // both end in a single ".SLD".
      std::string file = name.substr(0, name.rfind('.')) + ".SLD";
      EXPECT_EQ(testsupport::ReadBytes(run.path() / file),
                Bytes(lib.begin() + static_cast<long>(start), lib.begin() + static_cast<long>(end)))
          << name;
    }
  }
}

}  // namespace

namespace {

// The catalog bytes of a library: header, then `entries` (name field and
// offset, or raw bytes as they are).
Bytes CatalogBytes(const std::vector<Bytes>& entries) {
  // Adds no end entry by itself; callers append one or leave it out, which is how catalogs without
  // an end are made.
  Bytes b(slide::kLibraryHeader, slide::kLibraryHeader + slide::kLibraryHeaderSize);
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

// Shares its name with the struct further up, as both unnamed namespaces are one. From here on
// plain Entry means this function, and the type would have to be written as struct Entry.
Bytes Entry(const std::string& name, std::uint32_t offset) {
  Bytes e(name.begin(), name.end());
  // Pads a short name with zeros. A name that fills the field keeps no 0, and a longer one would
  // be cut.
  e.resize(slide::kNameFieldSize, 0);
  for (int i = 0; i < 4; ++i) e.push_back(static_cast<unsigned char>(offset >> (8 * i)));
  return e;
}

// A stream that gives `good` bytes of `data`, then fails every read.
struct FailingRead {
  Bytes data;
  // How many bytes are served before the failure; it must not exceed the size of data, since the
  // read copies up to this point without another check.
  size_t good = 0;
  // The current position, moved on by reads and set by seeks.
  size_t at = 0;
};

// The stream refers to the caller's object and does not copy it, so the object must outlive the
// stream. No close function is set, so fclose leaves the object to its owner.
std::FILE* OpenFailingRead(FailingRead* source) {
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buf, size_t size) -> ssize_t {
    auto* s = static_cast<FailingRead*>(cookie);
    // A result of -1 is a read error, whereas 0 would mean end of file. The test depends on the
    // reader telling the two apart.
    if (s->at >= s->good) return -1;
    const size_t n = std::min(size, s->good - s->at);
    std::copy_n(s->data.begin() + static_cast<long>(s->at), n, buf);
    s->at += n;
    return static_cast<ssize_t>(n);
  };
  io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
    auto* s = static_cast<FailingRead*>(cookie);
    // Offsets from the start are the one kind supported. For these the value passed in is already
    // the resulting position, so it need not be written back.
    if (whence != SEEK_SET) return -1;
    s->at = static_cast<size_t>(*offset);
    return 0;
  };
  return fopencookie(source, "rb", io);
}

}  // namespace

// The catalog reader through its own interface, without the program: the
// whole catalog and entry by entry, on catalogs as they come.
TEST(CatalogReader, TableOfCatalogs) {
  using Code = dos::Status::Code;
  using slide::CatalogEntry;
  const Bytes end(slide::kCatalogEntrySize, 0);
  const Bytes slide_bytes = {'A', 'u', 't', 'o'};
  const std::string full(slide::kNameFieldSize, 'N');
  Bytes normal = CatalogBytes({Entry("A", 104), Entry("B", 106), end});
  normal.insert(normal.end(), slide_bytes.begin(), slide_bytes.end());
  Bytes cut = CatalogBytes({Entry("A", 104)});
  const Bytes b = Entry("B", 106);
  // Just 20 of the 36 bytes of B are present, so B must not be reported, not even with a partial
  // name.
  cut.insert(cut.end(), b.begin(), b.begin() + 20);
  Bytes no_zero = CatalogBytes({Entry("", 68), end});
  // The name now runs right up to the offset, whose first byte is 68, the letter D. A reader that
  // looked for a 0 beyond the field would return a name that is too long.
  std::copy(full.begin(), full.end(), no_zero.begin() + slide::kLibraryHeaderSize);

  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
  } cases[] = {
      {"normal", normal, {{"A", 104}, {"B", 106}}},
      {"truncated inside an entry", cut, {{"A", 104}}},
      {"no end entry", CatalogBytes({Entry("A", 104), Entry("B", 106)}), {{"A", 104}, {"B", 106}}},
      {"name without a 0", no_zero, {{full, 68}}},
      {"header only", CatalogBytes({}), {}},
      {"shorter than the header", Bytes(10, 'x'), {}},
  };
  // Not const, because fmemopen takes a pointer to writable memory even for reading.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* f = fmemopen(c.bytes.data(), c.bytes.size(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<CatalogEntry> whole;
    ASSERT_TRUE(slide::ReadCatalogEntries(f, &whole).ok());
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (const CatalogEntry& e : whole) got.emplace_back(e.name, e.offset);
    EXPECT_EQ(got, c.entries);

    // Entry by entry: each Ok, then NotFound with the entry cleared.
    std::fseek(f, slide::kLibraryHeaderSize, SEEK_SET);
    // Filled with stale values so that the clearing at the end is visible even in rows where no
    // entry is read before it.
    CatalogEntry e{"stale", 7};
    for (const auto& [name, offset] : c.entries) {
      ASSERT_TRUE(slide::Read_dir_entry(f, &e).ok());
      EXPECT_EQ(e.name, name);
      EXPECT_EQ(e.offset, offset);
    }
    // The same result is expected for an end entry, for the end of the data and for an entry cut
    // short.
    const dos::Status last = slide::Read_dir_entry(f, &e);
    EXPECT_EQ(last.code(), Code::kNotFound) << last.detail();
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.offset, 0u);

    // The lookup finds every name and keeps the stream's position.
    const long here = std::ftell(f);
    for (const auto& entry : c.entries) EXPECT_TRUE(slide::Entry_in_slb(f, entry.first)) << entry.first;
    EXPECT_FALSE(slide::Entry_in_slb(f, "C"));
    // The end entry has an empty name too, but it is no entry and must not be found.
    EXPECT_FALSE(slide::Entry_in_slb(f, ""));
    EXPECT_EQ(std::ftell(f), here);
    std::fclose(f);
  }

  // A read that fails is no end of the catalog: Unreadable, with the
  // entries read before it.
  FailingRead source{CatalogBytes({Entry("A", 104), Entry("B", 106), end}),
                     slide::kLibraryHeaderSize + slide::kCatalogEntrySize + 10};
  // The source fails after 32 + 36 + 10 = 78 bytes, which is all of A and the first ten bytes of
  // B.
  std::FILE* f = OpenFailingRead(&source);
  ASSERT_NE(f, nullptr);
  std::vector<CatalogEntry> whole;
  const dos::Status s = slide::ReadCatalogEntries(f, &whole);
  EXPECT_EQ(s.code(), Code::kUnreadable);
  // The entry that was being read when the failure came is left out, while A read before it is
  // kept.
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].name, "A");
  std::fclose(f);
}

// The writer lays an entry out as the reader reads it.
TEST(CatalogReader, WrittenEntriesReadBack) {
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  ASSERT_NE(out, nullptr);
  // The write functions below produce entries and no header, so the test supplies it.
  std::fwrite(slide::kLibraryHeader, 1, slide::kLibraryHeaderSize, out);
  // The longest name the writer accepts, one short of the field, so a 0 still follows it.
  const std::string longest(slide::kMaxEntryName, 'L');
  // Four different bytes show a wrong byte order at once: the file must hold 78 56 34 12.
  slide::Write_dir_entry(out, {longest, 0x12345678});
  slide::Write_dir_entry(out, {"B", 140});
  slide::Write_end_entry(out);
  // The buffer pointer and size are dependable after the stream has been flushed or closed, so the
  // close comes before the copy. The buffer then belongs to the caller and is freed below.
  std::fclose(out);
  Bytes bytes(buf, buf + size);
  std::free(buf);
  // Compares the raw bytes as well as reading them back, since a writer and a reader with the same
  // mistake would still agree with each other.
  EXPECT_EQ(bytes, CatalogBytes({Entry(longest, 0x12345678), Entry("B", 140), Bytes(36, 0)}));
  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  std::vector<slide::CatalogEntry> read;
  ASSERT_TRUE(slide::ReadCatalogEntries(in, &read).ok());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, longest);
  EXPECT_EQ(read[0].offset, 0x12345678u);
  std::fclose(in);
}
