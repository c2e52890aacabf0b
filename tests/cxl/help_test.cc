// The help compiler's output and the help viewer on it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/helpfile.h"
#include "common/whelp.h"
#include "tests/cxl/fixture.h"

namespace {

namespace fs = std::filesystem;
using cxl_test::ScopedMachine;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cxl_help_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    whelpdef("", 0, 0, 0, 0, 0);
    fs::remove_all(dir_);
  }
  // Runs helpc on `source`; returns its exit status, output in `bytes`,
  // messages in `errors`.
  int Compile(const std::string& source, std::string& bytes, std::string* errors = nullptr) {
    const fs::path src = dir_ / "help.txt", out = dir_ / "HELP.HLP", err = dir_ / "err.txt";
    std::ofstream(src, std::ios::binary) << source;
    fs::remove(out);
    const std::string cmd = std::string(HELPC_PATH) + " -o " + out.string() + " " + src.string() + " 2>" +
                            err.string();
    const int status = std::system(cmd.c_str());
    bytes = Slurp(out);
    if (errors) *errors = Slurp(err);
    return WEXITSTATUS(status);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string HelpPath() const { return (dir_ / "HELP.HLP").string(); }
  void Define() {
    whelpdef(HelpPath(), dospc::kKeyF1, 0x1F, 0x1E, 0x1B, 0x70);
    whelpwin(3, 0, 24, 79, cxl::BT_SINGLE, true);
  }

  fs::path dir_;
};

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
  ASSERT_EQ(bytes.substr(0, 13), "*I Test help\r\n");
  const size_t at = 13;
  ASSERT_GE(bytes.size(), at + 4 * helpfile::kRecordSize);
  const auto rec = [&](int i) {
    return helpfile::DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at + i * helpfile::kRecordSize));
  };
  EXPECT_EQ(rec(0).number, 109);
  EXPECT_EQ(rec(0).name, "Intro");
  EXPECT_EQ(rec(1).number, 1);
  EXPECT_EQ(rec(2).name, "Single");
  EXPECT_EQ(rec(3).offset, 0xFFFFFFFFu);
  EXPECT_EQ(bytes.substr(at + 3 * 36, 36).substr(0, 32), std::string(32, '\0'));
  // Each offset points at the category's first line; "*E" follows its last.
  EXPECT_EQ(rec(0).offset, at + 4 * 36);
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
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(HelpTest, CompilerConvertsToCodePage437) {
  std::string bytes;
  ASSERT_EQ(Compile("*I\n*C 1 Box\n┌─┐ 25°\n", bytes), 0);
  EXPECT_NE(bytes.find("\xDA\xC4\xBF 25\xF8\r\n"), std::string::npos);
}

TEST_F(HelpTest, OnePageCategoryAndLiteralCarets) {
  std::string bytes;
  ASSERT_EQ(Compile(kSource, bytes), 0);
  ScopedMachine m("{F1}{snap:x}{Esc}");
  whelpprofile(QuillrunHelpProfile([](std::string_view) {}, [](std::string_view) {}));
  Define();
  cxl::whelpcat(7);
  // The page has one reference, so it runs as a menu; Esc leaves.
  EXPECT_EQ(cxl::getxch(), 0);  // after help, the script ends
}

}  // namespace
