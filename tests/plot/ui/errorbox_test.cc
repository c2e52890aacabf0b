// The error table and the message built for the box: every code the
// program raises has its row, and every message fits the box it is shown in.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/ui/errorbox.h"
#include "tests/support/pc_fixture.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

// The error box spans columns 1 to 78 with its border: 76 columns of text.
constexpr std::size_t kBoxColumns = 76;
// Its message row on the screen (window row 1 below the top border).
constexpr int kBoxMessageRow = 9;

// The source tree, from the emulation file the build hands every plot test.
fs::path Source_root() { return fs::path(QUILRN_EMU_SOURCE).parent_path().parent_path(); }

// Codes raised in the programs' sources: Error_box(N ...), a translator
// UI's Error(N ...), and the named codes kErr... = N. Where each was seen.
std::map<int, std::string> Raised_codes() {
  const std::regex raised(R"((?:\bError_box|\bError|Fit_error)\(\s*(\d+)\s*[,)]|\bkErr[A-Z]\w*\s*=\s*(\d+)\s*;)");
  std::map<int, std::string> codes;
  for (const char* part : {"plot", "common"}) {
    for (const auto& e : fs::recursive_directory_iterator(Source_root() / part)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cc" && ext != ".h")) continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), raised), end; it != end; ++it) {
        const std::string n = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        codes.try_emplace(std::stoi(n), e.path().filename().string() + ": " + it->str());
      }
    }
  }
  return codes;
}

// The help categories the help source defines ("*C <number> <name>").
std::set<int> Help_categories() {
  std::set<int> categories;
  std::ifstream in(Source_root() / "data" / "quilrn-help.txt");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("*C ", 0) == 0) categories.insert(std::stoi(line.substr(3)));
  return categories;
}

TEST(ErrorTable, EveryCodeTheProgramRaisesHasItsRow) {
  const std::map<int, std::string> codes = Raised_codes();
  const std::set<int> help = Help_categories();
  ASSERT_FALSE(help.empty()) << "no help source";
  // The scan sees the boxes of the menu, the display and the translator.
  ASSERT_TRUE(codes.contains(4) && codes.contains(2) && codes.contains(18)) << "source scan found too little";
  for (const auto& [code, where] : codes) {
    SCOPED_TRACE(where);
    const plot::ErrorEntry& e = plot::Error_entry(code);
    ASSERT_NE(e.prefix, nullptr) << "code " << code << " has no message";
    EXPECT_NE(std::string(e.prefix), "");
    // F1 in the box shows the page that explains the error.
    EXPECT_TRUE(help.contains(e.help)) << "code " << code << ": help category " << e.help << " is not in the help file";
  }
  // Outside the table there is nothing to show.
  for (int outside : {-1, plot::kErrorSlots}) EXPECT_EQ(plot::Error_entry(outside).prefix, nullptr);
  // The standard-error line of a code: its message and one period.
  EXPECT_EQ(plot::Error_line(6, "3"), "Error: Unable to update .EXE file.  Defaults not saved. Code: 3.");
  EXPECT_EQ(plot::Error_line(27, ""), "Error: Maximum Zoom Exceeded.");
}

// Every row, with texts of every length, gives a message the box can show:
// within its width, keeping the prefix, the text whole while it fits, and
// both ends of a longer text.
TEST(ErrorTable, EveryMessageFitsTheBox) {
  for (int code = 0; code < plot::kErrorSlots; ++code) {
    const plot::ErrorEntry& e = plot::Error_entry(code);
    if (!e.prefix) continue;
    const std::string prefix = e.prefix;
    SCOPED_TRACE(prefix);
    ASSERT_LE(prefix.size(), kBoxColumns);
    for (std::size_t length = 0; length <= 120; ++length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
      if (length >= 2) text.front() = '<', text.back() = '>';
      const std::string message = plot::Error_message(code, text);
      ASSERT_LE(message.size(), kBoxColumns) << "text of " << length;
      EXPECT_EQ(message.rfind(prefix, 0), 0u);
      if (prefix.size() + length <= kBoxColumns) {
        EXPECT_EQ(message, prefix + text);
      } else if (kBoxColumns - prefix.size() > 3 + 2) {
        EXPECT_EQ(message.size(), kBoxColumns);
        EXPECT_EQ(message[prefix.size()], '<');
        EXPECT_EQ(message.back(), '>');
        EXPECT_NE(message.find("...", prefix.size()), std::string::npos);
      }
    }
  }
}

// The box on the screen: a message at and around the box's width shows on
// its row, centred, never blank.
TEST(ErrorBox, MessagesOfEveryLengthShowOnTheScreen) {
  testsupport::TempDir dir;
  const std::string prefix = plot::Error_entry(24).prefix;  // "Directory name invalid: "
  for (std::size_t total = 70; total <= 90; ++total) {
    SCOPED_TRACE(total);
    std::string text = "/";
    while (prefix.size() + text.size() < total) text += "d/";
    text.resize(total - prefix.size());
    std::vector<std::string> rows;
    {
      testsupport::ScopedMachine m("{snap:box}{Enter}", dir.path().string());
      plot::Error_box(24, text);
      EXPECT_TRUE(m.ScriptDone());
    }
    std::ifstream in(dir / "box.txt");
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_GT(rows.size(), static_cast<std::size_t>(kBoxMessageRow));
    const std::string shown = plot::Error_message(24, text);
    const std::string& row = rows[kBoxMessageRow];
    const std::size_t at = row.find(shown);
    ASSERT_NE(at, std::string::npos) << "message row: '" << row << "'";
    // Centred in the box's text columns 2..77: before them a blank and the
    // border's line, three bytes of UTF-8.
    const std::size_t left = at - (1 + 3);
    const std::size_t right = kBoxColumns - left - shown.size();
    EXPECT_LE(left > right ? left - right : right - left, 1u) << row;
  }
}

}  // namespace
