// String and file pick lists.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/windows/wpickfil.h"
#include "common/windows/wpickstr.h"
#include "platform/dos/dosfs.h"
#include "tests/support/pc_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedMachine;

TEST(PickColumns, Formula) {
  struct Case {
    int width, longest, columns, left, step;
  };
  // C = (W - 2) / (L + 2); spare W - C*L in C + 1 gaps, remainder / 2 left.
  const Case cases[] = {
      {62, 10, 5, 2, 12},  // spare 12, gap 2, extra 0
      {63, 10, 5, 2, 12},  // spare 13, gap 2, extra 1/2 = 0
      {65, 10, 5, 3, 12},  // spare 15, gap 2, extra 3/2 = 1
      {10, 10, 1, 0, 10},  // exactly fits: one column, no gap
      {5, 1, 1, 2, 3},     // (5-2)/3 = 1; spare 4, gap 2
      {12, 3, 2, 2, 5},    // spare 6, gap 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "/" << c.longest);
    const PickLayout l = PickColumns(c.width, c.longest);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.left, c.left);
    EXPECT_EQ(l.step, c.step);
  }
}

const std::vector<std::string> kColours = {"Black", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "White"};

TEST(PickString, KeysAndLetterSearch) {
  struct Case {
    const char* keys;
    int initial;
    int result;
  };
  const Case cases[] = {
      {"{Enter}", 2, 2},
      {"{Esc}", 2, -1},
      {"{Right}{Enter}", 0, 1},       // two columns of 7: Right is the next item
      {"{Down}{Enter}", 0, 2},        // Down is one row (2 items)
      {"{End}{Up}{Enter}", 0, 5},
      {"{PgDn}{Enter}", 0, 6},        // 3 rows x 2 columns
      {"g{Enter}", 0, 3},
      {"b{Enter}", 5, 0},             // only an earlier "B..." matches: wraps to the first
      {"bb{Enter}", 0, 0},            // Blue, then round to Black
      {"q{Enter}", 4, 4},             // no match: stays
      {"Y{Enter}", 7, 2},             // case-insensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScopedMachine m(c.keys);
    // Inner 3 rows x 20 columns: C = 18 / 9 = 2.
    EXPECT_EQ(wpickstr(3, 10, 7, 31, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, c.initial), c.result);
    EXPECT_TRUE(m.ScriptDone());
    EXPECT_EQ(cxl::whandle(), 0);
  }
}

TEST(PickString, DrawsColumnsAndScrolls) {
  ScopedMachine m("{End}");
  bool opened = false;
  EXPECT_THROW(wpickstr(3, 10, 7, 31, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 0,
                        [&] {
                          opened = true;
                          cxl::wtitle(" Colours ", cxl::TCENTER, 0x1B);
                        }),
               testsupport::ScriptEnded);
  EXPECT_TRUE(opened);
  // Width 20, L = 7: C = 2, spare 6, gap 2: columns at inner 2 and 11. On
  // End the view scrolls so that the last row (Magenta, White) is at the
  // bottom.
  EXPECT_EQ(m.Row(4, 11, 20), "  Yellow   Green    ");
  EXPECT_EQ(m.Row(6, 11, 20), "  Magenta  White    ");
  EXPECT_EQ(m.AttrAt(6, 22), 0x70);
  EXPECT_EQ(m.AttrAt(6, 13), 0x1E);
  EXPECT_EQ(m.Row(3, 16, 9), " Colours ");
  cxl::wcloseall();
}

TEST(PickString, RefusesListsWiderThanTheWindowAndFitsOnRequest) {
  ScopedMachine m("{Enter}");
  EXPECT_EQ(wpickstr(3, 10, 7, 15, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 0), -1);
  EXPECT_EQ(cxl::werrno(), cxl::W_STRLONG);
  EXPECT_EQ(cxl::whandle(), 0);
  EXPECT_EQ(wpickstr(30, 10, 35, 40, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 0), -1);
  EXPECT_EQ(cxl::werrno(), cxl::W_INVCOORD);
  // ecol -1: just wide enough for "Magenta".
  EXPECT_EQ(wpickstr(3, 10, 12, -1, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 6), 6);
}

TEST(PickString, MouseClicksAndScrollMarks) {
  // Inner rows 4..6 at columns 11..30; "Green" is item 3: row 1, column 1,
  // screen (5, 22). Then a click on the down arrow (7 - 1 = row 6, col 31)
  // scrolls one row, and a right click leaves.
  ScopedMachine m("{mouse:22,5}{lclick}");
  cxl::mssupport(cxl::MS_CLICK);
  EXPECT_EQ(wpickstr(3, 10, 7, 31, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 0), 3);

  ScopedMachine again("{mouse:31,6}{lclick}{snap:x}{rclick}");
  cxl::mssupport(cxl::MS_CLICK);
  EXPECT_EQ(wpickstr(3, 10, 7, 31, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, kColours, 0), -1);
}

class PickFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("cxl_pick_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "sub" / "deeper");
    fs::create_directories(root_ / "Plans");
    for (const char* f : {"b.sld", "A.SLD", "c.txt", "sub/inner.sld", "sub/deeper/x.sld"})
      std::ofstream(root_ / f) << "x";
    start_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(start_);
    fs::remove_all(root_);
  }
  std::string Pattern(const char* pattern) { return (root_ / pattern).string(); }
  fs::path root_, start_;
};

TEST_F(PickFileTest, ListsDirectoriesAndFilesTogetherAndWalksIn) {
  // Sorted: "../", "./", "A.SLD", "B.SLD", "PLANS/", "SUB/". End, then
  // Enter on SUB/; in SUB: "../", "./", "DEEPER/", "INNER.SLD".
  ScopedMachine m("{snap:top}{End}{Enter}{End}{Enter}", root_.string());
  const auto path = wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, true, Pattern("*.sld"));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (root_ / "sub").string() + "/INNER.SLD");
  EXPECT_EQ(wpickfile_status(), PickFileStatus::kChosen);
  EXPECT_EQ(fs::current_path(), start_);
  std::ifstream snap(root_ / "top.txt");
  std::string line, all;
  while (std::getline(snap, line)) all += line + "\n";
  EXPECT_NE(all.find("../"), std::string::npos);
  EXPECT_NE(all.find("PLANS/"), std::string::npos);
  EXPECT_EQ(all.find("C.TXT"), std::string::npos);
  EXPECT_NE(all.find("*.SLD "), std::string::npos);  // the title
}

TEST_F(PickFileTest, EscapeBadDirectoryAndNothingToList) {
  {
    ScopedMachine m("{Esc}");
    EXPECT_FALSE(wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, false, Pattern("*.SLD")));
    EXPECT_EQ(wpickfile_status(), PickFileStatus::kEscape);
  }
  ScopedMachine m;
  EXPECT_FALSE(wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, false, Pattern("nowhere/*.SLD")));
  EXPECT_EQ(wpickfile_status(), PickFileStatus::kBadDir);
  EXPECT_FALSE(wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, false, Pattern("sub/deeper/*.PLT")));
  EXPECT_EQ(wpickfile_status(), PickFileStatus::kNoFiles);
  EXPECT_EQ(fs::current_path(), start_);
}

TEST_F(PickFileTest, AtMostFiveHundredEntries) {
  for (int i = 0; i < 520; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "many/F%03d.SLD", i);
    fs::create_directories(root_ / "many");
    std::ofstream(root_ / name) << "x";
  }
  // "../" and "./" come first, then the files in order: End reaches the
  // 500th entry, F497.
  ScopedMachine m("{End}{Enter}");
  const auto path = wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, 0x1F, 0x1E, 0x70, false, Pattern("many/*.SLD"));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (root_ / "many").string() + "/F497.SLD");
}

}  // namespace
