// Windows, menus, line input, forms, the error pop-up, screen save and
// restore, key bindings and the mouse, on a headless PC.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/pc_fixture.h"

namespace {

using testsupport::ScopedMachine;
constexpr int kText = 0x1E, kBorder = 0x1F, kBold = 0x1B;

TEST(Window, BordersTitlesAndMessages) {
  struct Case {
    int btype;
    const char* top;
    const char* side;
    const char* bottom;
  };
  const Case cases[] = {
      {cxl::BT_SINGLE, "┌─ Hi ─┐", "│", "└─ok───┘"},
      {cxl::BT_DOUBLE, "╔═ Hi ═╗", "║", "╚═ok═══╝"},
      {cxl::BT_SINGLE_DSIDE, "╓─ Hi ─╖", "║", "╙─ok───╜"},
      {cxl::BT_DOUBLE_SSIDE, "╒═ Hi ═╕", "│", "╘═ok═══╛"},
      {cxl::BT_BLOCK, "██ Hi ██", "█", "██ok████"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.btype);
    ScopedMachine m;
    ASSERT_NE(cxl::wopen(2, 10, 5, 17, c.btype, kBorder, kText), 0);
    EXPECT_EQ(cxl::wtitle(" Hi ", cxl::TCENTER, kBold), 0);
    EXPECT_EQ(cxl::wmessage("ok", cxl::BRD_BOTTOM, 2, kBold), 0);
    EXPECT_EQ(m.Row(2, 10, 8), c.top);
    EXPECT_EQ(m.Row(3, 10, 1), c.side);
    EXPECT_EQ(m.Row(5, 10, 8), c.bottom);
    EXPECT_EQ(m.AttrAt(2, 10), kBorder);
    EXPECT_EQ(m.AttrAt(2, 13), kBold);
    EXPECT_EQ(m.AttrAt(3, 11), kText);
  }
}

TEST(Window, BorderlessUsesWholeRectangleAndClipsOutput) {
  ScopedMachine m;
  ASSERT_NE(cxl::wopen(22, 0, 24, 80, cxl::BT_NONE, kBorder, kText), 0);  // reaches past the right edge
  EXPECT_EQ(cxl::wrows(), 3);
  EXPECT_EQ(cxl::wcols(), 81);
  cxl::wprints(0, 0, kText, "F1 = Help");
  EXPECT_EQ(m.Row(22, 0, 9), "F1 = Help");
  EXPECT_EQ(cxl::wprints(0, 78, kText, "abcdef"), 0);  // cut at the screen edge
  EXPECT_EQ(m.Row(22, 78, 2), "ab");
  EXPECT_EQ(cxl::wopen(5, 5, 4, 9, 0, 0, 0), 0);
  EXPECT_EQ(cxl::werrno(), cxl::W_INVCOORD);
}

TEST(Window, CloseAndActivateBringBackWhatLayBeneath) {
  ScopedMachine m;
  cxl::cclrscrn(0x07);
  m.pc().SetCell(4, 4, {'X', 0x4E});  // written directly, outside every window
  const std::vector<dospc::TextCell> before(m.pc().TextCells().begin(), m.pc().TextCells().end());
  const cxl::WHandle a = cxl::wopen(2, 2, 8, 20, cxl::BT_SINGLE, kBorder, kText);
  cxl::wprints(1, 1, kText, "window A");
  const cxl::WHandle b = cxl::wopen(5, 10, 10, 30, cxl::BT_DOUBLE, kBorder, 0x2F);
  cxl::wprints(0, 0, 0x2F, "window B");
  ASSERT_EQ(cxl::wactiv(a), 0);  // A comes to the top, whole again
  EXPECT_EQ(m.Row(4, 3, 9), " window A");
  EXPECT_EQ(m.Row(8, 2, 1), "└");
  EXPECT_EQ(cxl::whandle(), a);
  ASSERT_EQ(cxl::wclose(), 0);  // B is left, with what A covered of it
  EXPECT_EQ(cxl::whandle(), b);
  EXPECT_EQ(m.Row(5, 10, 1), "╔");
  EXPECT_EQ(m.Row(6, 11, 8), "window B");
  ASSERT_EQ(cxl::wclose(), 0);
  const std::vector<dospc::TextCell> after(m.pc().TextCells().begin(), m.pc().TextCells().end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(cxl::wclose(), cxl::W_NOACTIVE);
}

TEST(Window, TeletypeOutputWrapsAndScrolls) {
  ScopedMachine m;
  cxl::wopen(0, 0, 3, 6, cxl::BT_SINGLE, kBorder, kText);  // 2 rows of 5
  cxl::wputs("abcdefg\nxy\nz");
  EXPECT_EQ(m.Row(1, 1, 5), "xy   ");
  EXPECT_EQ(m.Row(2, 1, 5), "z    ");
  int row = 0, col = 0;
  cxl::wreadcur(&row, &col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
}

TEST(Window, SaveAndRestoreLeaveTheScreenAsItWas) {
  ScopedMachine m;
  cxl::cclrscrn(0x17);
  cxl::wopen(3, 3, 9, 40, cxl::BT_DOUBLE, kBorder, kText);
  cxl::wprints(0, 0, kText, "keep me");
  m.pc().SetCursor(7, 9);
  auto saved = cxl::ssave();
  ASSERT_TRUE(saved);
  const std::vector<dospc::TextCell> before(m.pc().TextCells().begin(), m.pc().TextCells().end());
  m.pc().LeaveGraphics();  // a mode switch clears the text screen
  cxl::srestore(*saved);
  const std::vector<dospc::TextCell> after(m.pc().TextCells().begin(), m.pc().TextCells().end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(m.pc().CursorRow(), 7);
  EXPECT_EQ(m.pc().CursorCol(), 9);
  cxl::wclose();  // the window layer is still consistent
  EXPECT_EQ(m.Row(4, 4, 7), "       ");
  EXPECT_EQ(m.AttrAt(4, 4), 0x17);
}

// ---- Menus ----

// A vertical menu of four entries; "Two" cannot be chosen.
void DefineVertical(std::vector<int>* ran, int flags4 = 0) {
  cxl::wmenubeg(3, 10, 8, 30, cxl::BT_SINGLE, kBorder, kText);
  cxl::wmenuitm(0, 1, "One", 'O', 1, 0, {}, 11);
  cxl::wmenuitm(1, 1, "Two", 'T', 2, cxl::M_NOSEL, [ran] { ran->push_back(2); }, 12);
  cxl::wmenuitm(2, 1, "three", 't', 3, 0, [ran] { ran->push_back(3); }, 13);
  cxl::wmenuitm(3, 1, "Four", 'F', 4, flags4, [ran] { ran->push_back(4); }, 14);
}

TEST(Menu, ArrowsSkipUnselectableAndEnterReturnsTag) {
  ScopedMachine m("{Down}{snap:x}{Enter}{Up}{Up}{Enter}");
  std::vector<int> ran;
  DefineVertical(&ran, cxl::M_CLOSE);
  cxl::wmenuend(1, cxl::M_VERT, 18, 1, kText, kBold, 0x18, 0x70);
  // Down from "One" lands on "three"; Enter runs it and the menu stays;
  // Up twice wraps past "Two" to "Four", whose M_CLOSE ends the root menu.
  EXPECT_EQ(cxl::wmenuget(), 4);
  EXPECT_EQ(ran, (std::vector<int>{3, 4}));
  EXPECT_EQ(cxl::whandle(), 0);
}

TEST(Menu, DrawsBarHotLetterAndUnselectableColours) {
  ScopedMachine m("{Down}");
  std::vector<int> ran;
  DefineVertical(&ran);
  cxl::wmenuend(1, cxl::M_VERT, 18, 1, kText, kBold, 0x18, 0x70);
  EXPECT_THROW(cxl::wmenuget(), testsupport::ScriptEnded);
  // Bar on "three" (inner row 2 = screen row 6), 18 wide from inner
  // column 1 (screen 12), the text one further in.
  EXPECT_EQ(m.Row(6, 12, 18), " three            ");
  EXPECT_EQ(m.AttrAt(6, 12), 0x70);
  EXPECT_EQ(m.AttrAt(6, 29), 0x70);
  EXPECT_EQ(m.AttrAt(5, 13), 0x18);  // "Two" unselectable
  EXPECT_EQ(m.AttrAt(4, 13), kBold);  // hot 'O' of "One"
  EXPECT_EQ(m.AttrAt(4, 14), kText);
  cxl::wcloseall();
}

TEST(Menu, HotKeysRunAtOnceWithOrWithoutCase) {
  struct Case {
    int type;
    const char* keys;
    int expect_tag;
    std::vector<int> ran;
  };
  const Case cases[] = {
      {cxl::M_VERT, "t{Esc}", -1, {3}},               // exact letter runs "three"
      {cxl::M_VERT, "T{Esc}", -1, {}},                // "Two" is unselectable; 'T' is not 't'
      {cxl::M_VERT | cxl::M_NOCASE, "f{Esc}", -1, {4}},
      {cxl::M_VERT, "f{Esc}", -1, {}},
      {cxl::M_VERT | cxl::M_NOCASE, "o", 1, {}},      // an entry without function ends the menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScopedMachine m(c.keys);
    std::vector<int> ran;
    DefineVertical(&ran);
    cxl::wmenuend(1, c.type, 18, 1, kText, kBold, 0x18, 0x70);
    EXPECT_EQ(cxl::wmenuget(), c.expect_tag);
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(m.ScriptDone());
  }
}

TEST(Menu, EscapeAtRootAndHelpCategoryFollowsBar) {
  ScopedMachine m("{Down}{F1}{Esc}");
  int seen = -1;
  cxl::setonkey(dospc::kKeyF1, [&] { seen = cxl::whelpcur(); });
  cxl::whelpcat(99);
  std::vector<int> ran;
  DefineVertical(&ran);
  cxl::wmenuend(1, cxl::M_VERT, 0, 0, kText, kBold, 0x18, 0x70);
  EXPECT_EQ(cxl::wmenuget(), -1);
  EXPECT_EQ(cxl::werrno(), cxl::W_ESCPRESS);
  EXPECT_EQ(seen, 13);
  EXPECT_EQ(cxl::whelpcur(), 99);
}

// A bar of three items: File (pull-down), Edit (pull-down), Quit.
void DefineBar(std::vector<int>* ran) {
  cxl::wmenubeg(0, 0, 2, 40, cxl::BT_SINGLE, kBorder, kText);
  cxl::wmenuitm(0, 1, "File", 'F', 10, 0, {}, 1);
  cxl::wmenubeg(3, 1, 6, 15, cxl::BT_SINGLE, kBorder, kText);
  cxl::wmenuitm(0, 1, "Open", 'O', 11, cxl::M_CLOSB, [ran] { ran->push_back(11); }, 3);
  cxl::wmenuitm(1, 1, "Close", 'C', 12, 0, [ran] { ran->push_back(12); }, 4);
  cxl::wmenuend(11, cxl::M_VERT | cxl::M_PD, 12, 0, kText, kBold, 0x18, 0x70);
  cxl::wmenuitm(0, 11, "Edit", 'E', 20, 0, {}, 1);
  cxl::wmenubeg(3, 11, 5, 25, cxl::BT_SINGLE, kBorder, kText);
  cxl::wmenuitm(0, 1, "Cut", 'C', 21, cxl::M_CLOSE, [ran] { ran->push_back(21); }, 5);
  cxl::wmenuend(21, cxl::M_VERT | cxl::M_PD, 12, 0, kText, kBold, 0x18, 0x70);
  cxl::wmenuitm(0, 21, "Quit", 'Q', 30, cxl::M_CLALL, [ran] { ran->push_back(30); }, 1);
  cxl::wmenuend(10, cxl::M_HORZ, 0, 0, kText, kBold, 0x18, 0x70);
}

TEST(Menu, PullDownsOpenSwitchAndClose) {
  // F opens File; 'o' is not its hot key 'O'; O runs Open (closed first,
  // back to the bar); Down opens File again, Down and Enter run Close (it
  // stays open); Right switches to Edit's pull-down, whose Cut closes it
  // back to the bar; Q ends the menu.
  ScopedMachine m("FoO{Down}{Down}{Enter}{Right}{Enter}Q");
  std::vector<int> ran;
  DefineBar(&ran);
  EXPECT_EQ(cxl::wmenuget(), 30);
  EXPECT_EQ(ran, (std::vector<int>{11, 12, 21, 30}));
  EXPECT_EQ(cxl::whandle(), 0);
}

TEST(Menu, SelectFunctionRunsItsOwnMenuAndAvailabilityChanges) {
  ScopedMachine m("{Enter}{Enter}{Down}{Enter}");
  std::vector<int> ran;
  int inner = 0;
  cxl::wmenubeg(3, 10, 8, 30, cxl::BT_SINGLE, kBorder, kText);
  cxl::wmenuitm(0, 1, "Ask", 'A', 1, 0,
                [&] {
                  cxl::wmenubeg(9, 51, 12, 57, cxl::BT_SINGLE, kBorder, kText);
                  cxl::wmenuitm(0, 1, "No", 'N', 56, cxl::M_CLOSE, [] {}, 1);
                  cxl::wmenuitm(1, 1, "Yes", 'Y', 55, cxl::M_CLOSE, [] {}, 1);
                  cxl::wmenuend(56, cxl::M_VERT, 5, 0, kText, kBold, 0x18, 0x70);
                  inner = cxl::wmenuget();
                  cxl::wmenuienab(2);
                },
                0);
  cxl::wmenuitm(1, 1, "Later", 'L', 2, cxl::M_NOSEL | cxl::M_CLOSE, [&] { ran.push_back(2); }, 0);
  cxl::wmenuend(1, cxl::M_VERT, 0, 0, kText, kBold, 0x18, 0x70);
  EXPECT_EQ(cxl::wmenuget(), 2);
  EXPECT_EQ(inner, 56);
  EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST(Menu, MouseClickSelectsEntry) {
  // Menu inner area starts at (4, 11); "Four" is inner row 3 = screen row 7.
  ScopedMachine m("{mouse:13,7}{lclick}");
  cxl::mssupport(cxl::MS_CURS | cxl::MS_CLICK);
  std::vector<int> ran;
  DefineVertical(&ran, cxl::M_CLOSE);
  cxl::wmenuend(1, cxl::M_VERT, 18, 1, kText, kBold, 0x18, 0x70);
  EXPECT_EQ(cxl::wmenuget(), 4);
  EXPECT_EQ(ran, (std::vector<int>{4}));
}

// ---- Line input and forms ----

TEST(LineInput, EditingKeys) {
  struct Case {
    const char* keys;
    const char* initial;
    int max;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {"abc{Enter}", "", 80, 0, "abc"},
      {"abc{Backspace}d{Enter}", "", 80, 0, "abd"},
      {"abc{Home}x{End}y{Left}{Del}{Enter}", "", 80, 0, "xabc"},
      {"abcdef{Enter}", "", 4, 0, "abcd"},  // a fifth character cannot be typed
      {"zz{Esc}", "old", 80, cxl::W_ESCPRESS, "old"},
      {"{Left}{Left}-{Enter}", "path", 80, 0, "pa-th"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScopedMachine m(c.keys);
    cxl::wopen(12, 5, 14, 75, cxl::BT_SINGLE, kBorder, kText);
    cxl::wputs("Enter new path: ");
    std::string text = c.initial;
    EXPECT_EQ(cxl::wgetns(text, c.max), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST(LineInput, LongInputScrollsInsideTheWindow) {
  ScopedMachine m(std::string(60, 'a') + "bc{Enter}");
  cxl::wopen(12, 5, 14, 75, cxl::BT_SINGLE, kBorder, kText);
  cxl::wputs("Enter new path: ");  // 53 columns left
  std::string text;
  EXPECT_EQ(cxl::wgetns(text, 80), 0);
  EXPECT_EQ(text.size(), 62u);
  EXPECT_EQ(m.Row(13, 71, 4), "abc ");  // the end stays in view, cursor after it
  EXPECT_EQ(m.Row(13, 22, 2), "aa");
}

TEST(Form, FileNameFieldWithUpperCase) {
  // '*' and ' ' are no file-name characters: two bells. Backspace removes
  // the 'x'.
  ScopedMachine m("c:\\plot*s\\ h{Backspace}x{Backspace}.hdr{Enter}");
  cxl::wopen(15, 7, 18, 71, cxl::BT_SINGLE, kBorder, kText);
  std::string header = "";
  int help_seen = 0;
  cxl::setonkey(dospc::kKeyF1, [&] { help_seen = cxl::whelpcur(); });
  ASSERT_EQ(cxl::winpbeg(0x70, kText), 0);
  ASSERT_EQ(cxl::winpdef(1, 2, header, std::string(60, 'F'), 'U', {}, 104), 0);
  EXPECT_EQ(cxl::winpread(), 0);
  EXPECT_EQ(header, "C:\\PLOTS\\.HDR" + std::string(47, ' '));
  EXPECT_EQ(m.pc().BeepCount(), 2);
  EXPECT_EQ(m.Row(17, 10, 13), "C:\\PLOTS\\.HDR");
  EXPECT_EQ(m.AttrAt(17, 10), kText);  // shown in the text colour after the form
}

TEST(Form, FieldsValidationAndEscape) {
  // Field 1 digits only, refused while it starts with 0; Tab to field 2.
  ScopedMachine m("0{Tab}{Home}7{Tab}y{Up}{Down}{Enter}");
  cxl::wopen(5, 5, 10, 40, cxl::BT_SINGLE, kBorder, kText);
  std::string number = "10", yes = "N";
  cxl::winpbeg(0x70, kText);
  cxl::winpdef(0, 0, number, "999", 0, [](const std::string& s) { return s[0] == '0' ? 1 : 0; });
  cxl::winpdef(1, 0, yes, "Y", 'U');
  EXPECT_EQ(cxl::winpread(), 0);
  EXPECT_EQ(number, "70 ");
  EXPECT_EQ(yes, "Y");
  EXPECT_EQ(m.pc().BeepCount(), 1);

  ScopedMachine again("55{Esc}");
  cxl::wopen(5, 5, 10, 40, cxl::BT_SINGLE, kBorder, kText);
  std::string kept = "12";
  cxl::winpbeg(0x70, kText);
  cxl::winpdef(0, 0, kept, "999");
  EXPECT_EQ(cxl::winpread(), cxl::W_ESCPRESS);
  EXPECT_EQ(kept, "12");
  EXPECT_EQ(cxl::winpdef(0, 0, kept, "9Q9"), cxl::W_NOINPDEF);  // form is over
}

// ---- Error pop-up, bindings ----

TEST(ErrorPopup, WaitsForAKeyThenRestores) {
  const auto dir = std::filesystem::temp_directory_path() / "cxl_test_wperror";
  std::filesystem::create_directories(dir);
  ScopedMachine m("{snap:err}{F1}x", dir.string());
  cxl::cclrscrn(0x07);
  int helped = 0;
  cxl::setonkey(dospc::kKeyF1, [&] { ++helped; });
  const std::vector<dospc::TextCell> before(m.pc().TextCells().begin(), m.pc().TextCells().end());
  EXPECT_EQ(cxl::wperror("Can't open library!"), 0);
  EXPECT_EQ(helped, 1);  // the help key ran and the box went on waiting
  EXPECT_TRUE(m.ScriptDone());
  EXPECT_EQ(m.pc().BeepCount(), 1);
  const std::vector<dospc::TextCell> after(m.pc().TextCells().begin(), m.pc().TextCells().end());
  EXPECT_EQ(after, before);
  std::ifstream snap(dir / "err.txt");
  std::stringstream text;
  text << snap.rdbuf();
  EXPECT_NE(text.str().find("│ Can't open library! │"), std::string::npos) << text.str();
  std::filesystem::remove_all(dir);
}

TEST(KeyBindings, SuspendedKeysReachTheCaller) {
  ScopedMachine m("{F3}{F3}");
  int ran = 0;
  cxl::setonkey(dospc::FunctionKey(3), [&] { ++ran; });
  cxl::onkeyoff();
  EXPECT_EQ(cxl::getxch(), dospc::FunctionKey(3));
  cxl::onkeyon();
  EXPECT_THROW(cxl::getxch(), testsupport::ScriptEnded);  // bound: runs, then waits on
  EXPECT_EQ(ran, 1);
}

TEST(HelpStack, PushPopAndTopmost) {
  ScopedMachine m;
  cxl::whelpcat(5);
  cxl::whelppcat(0);
  cxl::whelppcat(0);
  EXPECT_EQ(cxl::whelpfind(), 5);
  cxl::whelpopc();
  cxl::whelpopc();
  EXPECT_EQ(cxl::whelpcur(), 5);
  cxl::whelpopc();  // empty stack: unchanged
  EXPECT_EQ(cxl::whelpcur(), 5);
  cxl::whelpclr();
  EXPECT_EQ(cxl::whelpfind(), 0);
}

// ---- Printer ----

TEST(Printer, WritesToTheLptDevice) {
  const auto path = std::filesystem::temp_directory_path() / "cxl_test_lpt2.prn";
  std::filesystem::remove(path);
  setenv("DOSPC_LPT2", path.c_str(), 1);
  ASSERT_EQ(cxl::prnsel(1), 0);
  EXPECT_EQ(cxl::prnputs("Listing\n\n     "), 0);
  EXPECT_EQ(cxl::prnputc('\f'), 0);
  EXPECT_EQ(cxl::prnclose(), 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "Listing\n\n     \f");
  setenv("DOSPC_LPT2", (path.string() + "/no/such/dir").c_str(), 1);
  EXPECT_EQ(cxl::prnputc('x'), cxl::W_PRNERR);
  cxl::prnsel(0);
  unsetenv("DOSPC_LPT2");
  std::filesystem::remove(path);
}

}  // namespace
