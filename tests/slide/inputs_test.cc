// Files that are not what the command says: a text file named as a slide or
// a library, a library whose entry names could not name a file. Each is
// refused with its own error line before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "slide/catalog.h"
#include "slide/program.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

using Bytes = std::vector<unsigned char>;
using Listing = std::map<std::string, Bytes>;

// Runs the program on a directory of prepared files and checks that a refused input changes
// nothing there. Slide and Library build well-formed files, Text plain ones, and a table pairs
// command lines with the error expected. For each row the files are laid out afresh, ListDirectory
// records names and bytes, the program runs, and a second listing must equal the first. The first
// listing has to be taken after the files are written, or the two would differ.
const std::string kBannerLine = std::string("\n") + slide::kBanner;
// Ends standard output even when the input is refused; the first newline closes the last line
// shown and the second leaves a blank one.
const std::string kDone = "\n\nLanternbox has completed.\n";

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Slide(int n) {
  slidegen::SlideBuilder b;
  // The count sets the coordinates, so slides differ in content: Slide(2) passes 2, 2, 20, 10.
  b.Colour(1).Vector(n, n, 10 * n, 5 * n).End();
  const auto& v = b.bytes();
  return Bytes(v.begin(), v.end());
}

// A library of the given entries, as this program writes one.
Bytes Library(const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes lib(slide::kLibraryHeader, slide::kLibraryHeader + slide::kLibraryHeaderSize);
  // The slides start after the header, one catalog entry per slide and the end entry, hence the +
  // 1.
  std::uint32_t offset = slide::kLibraryHeaderSize + slide::kCatalogEntrySize * (entries.size() + 1);
  for (const auto& [name, bytes] : entries) {
    Bytes e(slide::kCatalogEntrySize, 0);
    std::copy(name.begin(), name.end(), e.begin());
    // The offset follows the 32-byte name field, low byte first.
    for (int i = 0; i < 4; ++i) e[32 + static_cast<size_t>(i)] = static_cast<unsigned char>(offset >> (8 * i));
    lib.insert(lib.end(), e.begin(), e.end());
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  // A zeroed entry, with its empty name, ends the catalog.
  lib.insert(lib.end(), slide::kCatalogEntrySize, 0);
  for (const auto& entry : entries) lib.insert(lib.end(), entry.second.begin(), entry.second.end());
  return lib;
}

// Looks at one level only, which is why the test checks the contents of SUB separately.
Listing ListDirectory(const fs::path& dir) {
  Listing l;
  for (const auto& e : fs::directory_iterator(dir)) l[e.path().filename().string()] = testsupport::ReadBytes(e.path());
  return l;
}

TEST(Inputs, FilesOfTheWrongKindAreRefusedBeforeAnythingIsWritten) {
  // The text holds a 0x1a byte, as a library header does, so that byte alone must not make it
  // pass.
  const Bytes notes = Text("Meeting notes\nnot a drawing at all\n\x1a\n");
  // In BAD.SLB and UP.SLB the refused name comes second: asking for the valid entry "a" must fail
  // too, which shows that the whole catalog is checked first.
  const Listing files = {
      {"NOTES.SLD", notes},
      {"EMPTY.SLD", {}},
      {"PLAN.SLD", Slide(1)},
      {"TEXT.SLB", notes},
      {"LIB.SLB", Library({{"PLAN", Slide(1)}})},
      {"BAD.SLB", Library({{"A", Slide(1)}, {"TWO\nLINES", Slide(2)}})},
      {"UP.SLB", Library({{"A", Slide(1)}, {"../../EVIL", Slide(2)}})},
      {"SUB.SLB", Library({{"SUB/PLAN", Slide(2)}})},
      {"DRIVE.SLB", Library({{"C:\\X\\Y", Slide(2)}})},
      {"BELL.SLB", Library({{"A\x07\x7f", Slide(2)}})},
  };
  const std::string not_slide = "Error: File is not an AutoCAD slide: ";
  const std::string not_library = "Error: File is not an AutoCAD slide library: ";
  // Control characters are shown in caret form, the code with bit 0x40 flipped: 0x0a becomes ^J,
  // 0x7f becomes ^?.
  const std::string bad_name = "Error: Library entry name holds a control character or a path separator: ";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"c", "notes"}, not_slide + "NOTES.SLD."},
      {{"cb", "notes"}, not_slide + "NOTES.SLD."},
      {{"h", "notes"}, not_slide + "NOTES.SLD."},
      {{"c", "empty"}, not_slide + "EMPTY.SLD."},
      {{"+", "notes"}, not_slide + "NOTES.SLD."},
      {{"-", "notes"}, not_slide + "NOTES.SLD."},
      {{"s", "notes"}, not_slide + "NOTES.SLD."},
      {{"g", "notes"}, not_slide + "NOTES.SLD."},
      {{"q", "1", "plan", "notes"}, not_slide + "NOTES.SLD."},
      {{"i", "new", "plan", "notes"}, not_slide + "NOTES.SLD."},
      {{"a", "lib", "notes"}, not_slide + "NOTES.SLD."},
      {{"x", "text"}, not_library + "TEXT.SLB."},
      {{"e", "text", "plan"}, not_library + "TEXT.SLB."},
      {{"l", "text"}, not_library + "TEXT.SLB."},
      {{"d", "text", "plan"}, not_library + "TEXT.SLB."},
      {{"a", "text", "plan"}, not_library + "TEXT.SLB."},
      {{"m", "lib", "text"}, not_library + "TEXT.SLB."},
      {{"v", "text", "plan"}, not_library + "TEXT.SLB."},
      {{"x", "bad"}, bad_name + "TWO^JLINES."},
      {{"w", "bad"}, bad_name + "TWO^JLINES."},
      {{"d", "bad", "a"}, bad_name + "TWO^JLINES."},
      {{"m", "lib", "bad"}, bad_name + "TWO^JLINES."},
      {{"x", "up"}, bad_name + "../../EVIL."},
      {{"e", "up", "a"}, bad_name + "../../EVIL."},
      {{"x", "sub"}, bad_name + "SUB/PLAN."},
      {{"x", "drive"}, bad_name + "C:\\X\\Y."},
      {{"x", "bell"}, bad_name + "A^G^?."},
  };
  for (const auto& c : cases) {
    std::string command = "lantbx";
    for (const auto& a : c.args) command += " " + a;
    SCOPED_TRACE(command);
    TempDir t;
    // SUB must exist, or extracting SUB/PLAN could fail merely for want of a directory.
    fs::create_directory(t / "SUB");
    for (const auto& [name, bytes] : files) testsupport::WriteBytes(t / name, bytes);
    const Listing before = ListDirectory(t.path());
    testsupport::RunOptions o;
    o.cwd = t.path();
    o.env = {{"DOSPC_SCREEN", "headless"}};
    auto r = testsupport::Run(testsupport::LantbxPath(), c.args, o);
    EXPECT_EQ(r.status, 1);
    // Compared whole, so a second error line would fail the row.
    EXPECT_EQ(r.err, "\n" + c.err + "\n");
    EXPECT_EQ(r.out.substr(r.out.size() - kDone.size()), kDone);
    EXPECT_EQ(ListDirectory(t.path()), before);
    EXPECT_TRUE(fs::is_empty(t / "SUB"));
    EXPECT_FALSE(fs::exists(t.path().parent_path() / "EVIL.SLD"));
  }
}

}  // namespace
