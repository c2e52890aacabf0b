// The help compiler's output and the help viewer on it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/core/helpfile.h"
#include "common/windows/whelp.h"
#include "tests/support/pc_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedMachine;

// Fixture that compiles help text with the real compiler into a folder of its own and points the
// viewer at the result. Viewer tests compile first, then set a profile, call Define, pick a
// category and run help_handler under a key script.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cxl_help_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The definition outlives the test, so it is replaced by an empty one before the file it names
    // is deleted.
    whelpdef("", 0, 0, 0, 0, 0);
    fs::remove_all(dir_);
  }
  // Runs helpc on `source`; returns its exit status, output in `bytes`,
  // messages in `errors`.
  int Compile(const std::string& source, std::string& bytes, std::string* errors = nullptr) {
    const fs::path src = dir_ / "help.txt", out = dir_ / "HELP.HLP", err = dir_ / "err.txt";
    std::ofstream(src, std::ios::binary) << source;
    // An output file from an earlier compile would otherwise be read back as the result of one
    // that failed.
    fs::remove(out);
    const std::string cmd = std::string(HELPC_PATH) + " -o " + out.string() + " " + src.string() + " 2>" +
                            err.string();
    const int status = std::system(cmd.c_str());
    bytes = Slurp(out);
    if (errors) *errors = Slurp(err);
    // system() returns a wait status; this takes the exit code out of it.
    return WEXITSTATUS(status);
  }
  // A file that does not exist gives an empty string, which is how a refused source shows in
  // `bytes`.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string HelpPath() const { return (dir_ / "HELP.HLP").string(); }
  void Define() {
    whelpdef(HelpPath(), dospc::kKeyF1, 0x1F, 0x1E, 0x1B, 0x70);
    // The border takes rows 3 and 24, so the first line of text is on row 4. The snapshot checks
    // below rely on these rows.
    whelpwin(3, 0, 24, 79, cxl::BT_SINGLE, true);
  }

  fs::path dir_;
};

// Category 109 has one page, 1 has three and 7 has one. An *X line lets a reference name something
// that is no category; without it the compiler refuses the source. A doubled caret stands for a
// literal one.
constexpr const char* kSource =
    "*I Test help\n"
    "*; a comment\n"
    "*C 109 Intro\n"
    "Welcome. ^Start Quillrun^ or ^Main Menu^\n"
    "*X Start Quillrun\n"
    "*C 1 Main Menu\n"
    "Main page one, a caret: ^^\n"
    "*P\n"
    "Main page two\n"
    "*P\n"
    "Main page three\n"
    "*C 7 Single\n"
    "Only ^^ one ^^ page, see ^Nowhere Else^\n"
    "*X Nowhere Else\n";

TEST_F(HelpTest, CompilerIndexLayout) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  ASSERT_EQ(bytes.substr(0, 14), "*I Test help\r\n");
  const size_t at = 14;
  // Three categories and the record that ends the index.
  ASSERT_GE(bytes.size(), at + 4 * helpfile::kRecordSize);
  const auto rec = [&](int i) {
    return helpfile::DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at + i * helpfile::kRecordSize));
  };
  EXPECT_EQ(rec(0).number, 109);
  EXPECT_EQ(rec(0).name, "Intro");
  EXPECT_EQ(rec(1).number, 1);
  EXPECT_EQ(rec(2).name, "Single");
  EXPECT_EQ(rec(3).offset, 0xFFFFFFFFu);
  // The closing record has zeros in its number and name, 2 + 30 bytes, and the offset of all ones
  // in the last four of its 36.
  EXPECT_EQ(bytes.substr(at + 3 * 36, 36).substr(0, 32), std::string(32, '\0'));
  // Each offset points at the category's first line; "*E" follows its last.
  EXPECT_EQ(rec(0).offset, at + 4 * 36);
  // The doubled caret is still doubled in the compiled file; turning it into one is left to the
  // viewer.
  EXPECT_EQ(bytes.substr(rec(1).offset, 27), "Main page one, a caret: ^^\r");
  EXPECT_EQ(bytes.substr(rec(2).offset - 4, 4), "*E\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "*E\r\n");
  // Name field: NUL-terminated, padded with NULs.
  EXPECT_EQ(bytes[at + 2 + 5], '\0');
}

TEST_F(HelpTest, CompilerRefusesBadSources) {
  struct Case {
    const char* source;
    const char* message;
  };
  // The number after the file name is the source line where the compiler notices the fault. For
  // duplicates that is the second definition, with the first named in the text. "a" clashes with
  // "A", so names are compared without regard to case. The long name has 31 characters.
  const Case cases[] = {
      {"*C 1 A\nx\n", "help.txt:1: the file must begin with an *I line"},
      {"*I\nx\n", "help.txt:2: text before the first *C"},
      {"*I\n*C 1 A\nsee ^B^\n", "help.txt:3: cross-reference \"B\" names no category"},
      {"*I\n*C 1 A\nsee ^B\n", "help.txt:3: unclosed ^ cross-reference"},
      {"*I\n*C 1 A\nx\n*C 1 B\ny\n", "help.txt:4: category 1 already defined at line 2"},
      {"*I\n*C 1 A\nx\n*C 2 a\ny\n", "help.txt:4: category name \"a\" already used at line 2"},
      {"*I\n*C 0 A\nx\n", "help.txt:2: category number must be 1 to 65535"},
      {"*I\n*C 1 A\nx\n*P\n", "help.txt:2: category \"A\" ends with *P"},
      {"*I\n*C 1 A\n*E\n", "help.txt:3: unknown directive *E"},
      {"*I\n*C 1 A\n\xE2\x82\xAC\n", "help.txt:3: character U+20AC is not in code page 437"},
      {"*I\n*C 1 A234567890123456789012345678901\nx\n", "help.txt:2: category name longer than 29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string bytes, errors;
    EXPECT_EQ(Compile(c.source, bytes, &errors), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // A refused source leaves no output behind.
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(HelpTest, CompilerConvertsToCodePage437) {
  std::string bytes;
  ASSERT_EQ(Compile("*I\n*C 1 Box\n┌─┐ 25°\n", bytes), 0);
  // Each box character and the degree sign take several bytes in the UTF-8 source and a single
  // byte in code page 437.
  EXPECT_NE(bytes.find("\xDA\xC4\xBF 25\xF8\r\n"), std::string::npos);
}

// Screen row `row` of snapshot NAME written by a script.
std::string SnapRow(const fs::path& dir, const std::string& name, int row) {
  // Rows count from 0, so row + 1 lines are read and the last one is kept.
  std::ifstream in(dir / (name + ".txt"));
  std::string line;
  for (int i = 0; i <= row && std::getline(in, line); ++i) {
  }
  return line;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

struct Reports {
  std::vector<std::string> files, keys;
  HelpProfile Quillrun() {
    // The callbacks write into this object, so it must live as long as the profile is in use.
    return QuillrunHelpProfile([this](std::string_view p) { files.emplace_back(p); },
                               [this](std::string_view k) { keys.emplace_back(k); });
  }
};

TEST_F(HelpTest, OnePageCategoryAndLiteralCarets) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  ScopedMachine m("{snap:p}{Esc}", dir_.string());
  Reports r;
  whelpprofile(r.Quillrun());
  Define();
  cxl::whelpcat(7);
  help_handler();
  EXPECT_TRUE(m.ScriptDone());
  EXPECT_NE(SnapRow(dir_, "p", 3).find("─ Quillrun Help ─"), std::string::npos);
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "p", 4), "│Only ^ one ^ page, see Nowhere Else")) << SnapRow(dir_, "p", 4);
  const std::string bottom = SnapRow(dir_, "p", 24);
  // The border fills the 80 columns: a corner, 5 dashes, the message of 27 characters, 46 dashes
  // and a corner.
  std::string line = "└";
  for (int i = 0; i < 5; ++i) line += "─";
  line += " ESC to Return to Quillrun ";
  for (int i = 0; i < 46; ++i) line += "─";
  EXPECT_EQ(bottom, line + "┘");
  EXPECT_EQ(cxl::whelpcur(), 7);
  // No window may be left open once the viewer returns.
  EXPECT_EQ(cxl::whandle(), 0);
  // The page holds a reference to nothing, but it is reported when followed, not when shown.
  EXPECT_TRUE(r.keys.empty());
}

TEST_F(HelpTest, PagesAndTheirBorderMessages) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  // PgUp on the first page and PgDn on the last must do nothing: "b" is then page two, "d" is the
  // same as "c", and a single PgUp leads from there back to page two.
  ScopedMachine m("{snap:a}{PgUp}{PgDn}{snap:b}{PgDn}{snap:c}{PgDn}{snap:d}{PgUp}{snap:e}{Esc}", dir_.string());
  Reports r;
  whelpprofile(r.Quillrun());
  Define();
  cxl::whelpcat(1);
  help_handler();
  // The count is in bytes: the border character takes three in UTF-8, which leaves 17 for the
  // text.
  auto page = [&](const char* n) { return SnapRow(dir_, n, 4).substr(0, 20); };
  EXPECT_EQ(page("a"), "│Main page one, a ");
  EXPECT_EQ(page("b"), "│Main page two    ");
  EXPECT_EQ(page("c"), "│Main page three  ");
  EXPECT_EQ(page("d"), page("c"));
  EXPECT_EQ(page("e"), page("b"));
  EXPECT_NE(SnapRow(dir_, "a", 24).find("─ PgDn ─"), std::string::npos);
  EXPECT_NE(SnapRow(dir_, "b", 24).find("─ PgUp/PgDn ─"), std::string::npos);
  EXPECT_NE(SnapRow(dir_, "c", 24).find("─ PgUp ─"), std::string::npos);
  EXPECT_EQ(SnapRow(dir_, "c", 24).find("PgDn"), std::string::npos);
}

TEST_F(HelpTest, CrossReferencesAndStartEntry) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  // Intro: no return message. Right moves to "Main Menu"; Enter shows it;
  // back on the intro via F1 later, 's' (its first letter) leaves at once.
  ScopedMachine m("{snap:i}{Right}{Enter}{snap:m}{Esc}", dir_.string());
  Reports r;
  whelpprofile(r.Quillrun());
  Define();
  cxl::whelpcat(109);
  help_handler();
  EXPECT_EQ(SnapRow(dir_, "i", 24).find("ESC to Return"), std::string::npos);
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "i", 4), "│Welcome. Start Quillrun or Main Menu")) << SnapRow(dir_, "i", 4);
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "m", 4), "│Main page one")) << SnapRow(dir_, "m", 4);
  // Following a reference does not change the current category, so the next help_handler opens the
  // intro again.
  EXPECT_EQ(cxl::whelpcur(), 109);

  // "Start Quillrun" is an *X entry like "Nowhere Else", but choosing it closes the viewer.
  ScopedMachine again("s");
  help_handler();
  EXPECT_TRUE(again.ScriptDone());
  EXPECT_EQ(cxl::whandle(), 0);
}

TEST_F(HelpTest, MissingCategoryFileAndIndex) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  {
    // No keys are scripted, because a missing category must return without waiting for one.
    ScopedMachine m;
    Reports r;
    whelpprofile(r.Quillrun());
    Define();
    cxl::whelpcat(55);
    help_handler();
    // The number is reported as decimal text, through the same callback that gets the text of a
    // reference.
    EXPECT_EQ(r.keys, std::vector<std::string>{"55"});
  }
  {
    // A reference that names no category reports its text and shows the
    // page again.
    ScopedMachine m("{Enter}{snap:again}{Esc}", dir_.string());
    Reports r;
    whelpprofile(r.Quillrun());
    Define();
    cxl::whelpcat(7);
    help_handler();
    EXPECT_EQ(r.keys, std::vector<std::string>{"Nowhere Else"});
    EXPECT_TRUE(StartsWith(SnapRow(dir_, "again", 4), "│Only ^")) << SnapRow(dir_, "again", 4);
  }
  {
    // The file opens but has no index, so the category is reported and not the file.
    std::ofstream(HelpPath(), std::ios::binary) << "No index here\r\n*C 1 x\r\n";
    ScopedMachine m;
    Reports r;
    whelpprofile(r.Quillrun());
    Define();
    cxl::whelpcat(1);
    help_handler();
    EXPECT_EQ(r.keys, std::vector<std::string>{"1"});
  }
  {
    // From here on the file is gone, and the last block depends on that too.
    fs::remove(HelpPath());
    ScopedMachine m;
    Reports r;
    whelpprofile(r.Quillrun());
    Define();
    cxl::whelpcat(1);
    help_handler();
    EXPECT_EQ(r.files, std::vector<std::string>{HelpPath()});
  }
  {
    // The slide program's profile reports in the error pop-up.
    ScopedMachine m("{snap:e}x", dir_.string());
    whelpprofile(LanternboxHelpProfile());
    Define();
    cxl::whelpcat(3);
    help_handler();
    EXPECT_NE(SnapRow(dir_, "e", 12).find("Help File Not Found!!!!"), std::string::npos);
  }
}

TEST_F(HelpTest, HelpKeyShowsTopmostCategoryOrSaysThereIsNone) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  // Declared outside the block because the profile set here serves both machines.
  Reports r;
  whelpprofile(r.Quillrun());
  {
    ScopedMachine m("{F1}{snap:h}{Esc}a", dir_.string());
    Define();
    cxl::whelpcat(7);
    cxl::whelppcat(0);  // current 0: the stack's 7 is shown
    // F1 and the Esc that closes the help are used up inside getxch, so the caller sees just the
    // "a": scan code 1E in the high byte, character 61 in the low.
    EXPECT_EQ(cxl::getxch(), 0x1E61);
  }
  ScopedMachine m("{snap:none}x", dir_.string());
  help_handler();
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "h", 4), "│Only ^")) << SnapRow(dir_, "h", 4);
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "none", 4), "│No help category defined.")) << SnapRow(dir_, "none", 4);
  EXPECT_TRUE(StartsWith(SnapRow(dir_, "none", 5), "│Press a key to continue.")) << SnapRow(dir_, "none", 5);
}

}  // namespace
