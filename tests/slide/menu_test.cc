// Lanternbox's menu, run as a user runs it: the built lantbx without
// arguments on the headless screen, driven by key scripts. Screens are
// checked against golden text and attribute snapshots; every operation's
// result against what the command line makes of the same arguments; saving
// defaults on a private copy of the executable.
//
// Golden files are rewritten only on purpose: LANTBX_UPDATE_GOLDEN=1.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slide/mainmenu.h"
#include "slide/program.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::RunResult;

const fs::path kSource = fs::path(__FILE__).parent_path();
const fs::path kGolden = kSource / "golden" / "menu";
constexpr int kBlockSize = 484;

// Keys that select a slide, the library and an entry. The file lists hold
// "../", "./", A.SLD, B.SLD, BIN/, C.SLD, SNAP/ (and DEMO.SLB, OTHER.SLB):
// a letter moves to the next name it begins.
constexpr char kSlideA[] = "{F3}A{Enter}";
constexpr char kSlideB[] = "{F3}B{Enter}";
constexpr char kLibrary[] = "{F4}D{Enter}";
constexpr char kEntryA[] = "{F2}{Enter}";
constexpr char kEntryC[] = "{F2}C{Enter}";
constexpr char kQuit[] = "q{Down}{Enter}";
const std::string kAll = std::string(kSlideA) + kLibrary + kEntryA;

std::string Marker() { return std::string("Self") + "Mod"; }

long long Find(const std::vector<unsigned char>& bytes, std::string_view what, long long from = 0) {
  auto it = std::search(bytes.begin() + from, bytes.end(), what.begin(), what.end());
  return it == bytes.end() ? -1 : it - bytes.begin();
}

int Le16(const std::vector<unsigned char>& b, long long at) { return b[at] | b[at + 1] << 8; }
long long Le32(const std::vector<unsigned char>& b, long long at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<long long>(b[at + 3]) << 24;
}

// A directory of fixed name (the default directory shows on the screen)
// with a private copy of the program and its side files, three slides and
// two libraries: DEMO (A, C) and OTHER (B, C).
class Workspace {
 public:
  explicit Workspace(const std::string& name) : dir_(fs::path("/tmp") / ("lbmnu-" + name)) {
    // Runs of these tests at the same time (another build's, another
    // checkout's) take turns with the directory.
    lock_ = ::open((dir_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "snap");
    const fs::path built = testsupport::LantbxPath();
    for (const char* f : {"lantbx", "LANTBX.HLP", "LANTBX.PDL"})
      fs::copy_file(built.parent_path() / f, dir_ / "bin" / f);
    slidegen::SlideBuilder a, b({.level = 1}), c;
    a.Colour(1).Vector(10, 10, 600, 400).Colour(3).Vector(0, 479, 639, 0).End();
    b.Colour(2).Vector(100, 100, 500, 100).Vector(500, 100, 300, 400).Vector(300, 400, 100, 100).End();
    c.Colour(4).SolidFill({{200, 200}, {400, 200}, {300, 350}}).Colour(5).Vector(5, 5, 634, 474).End();
    slidegen::WriteFile(path("A.SLD"), a.bytes());
    slidegen::WriteFile(path("B.SLD"), b.bytes());
    slidegen::WriteFile(path("C.SLD"), c.bytes());
    EXPECT_EQ(Cli({"i", "DEMO", "A", "C"}).status, 0);
    EXPECT_EQ(Cli({"i", "OTHER", "B", "C"}).status, 0);
  }
  ~Workspace() {
    fs::remove_all(dir_);
    if (lock_ >= 0) ::close(lock_);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const fs::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path exe() const { return dir_ / "bin" / "lantbx"; }

  RunResult Menu(const std::string& keys) const { return Run({}, keys); }
  // Environment added to every run after this (DOSPC_LPT1, say).
  void Set_env(const std::string& name, const std::string& value) { env_[name] = value; }
  RunResult Cli(const std::vector<std::string>& args, const std::string& keys = "") const { return Run(args, keys); }

  std::string Snap(const std::string& name) const { return ReadText(dir_ / "snap" / (name + ".txt")); }
  std::vector<std::string> Lines(const std::string& name, const char* ext = ".txt") const {
    std::istringstream in(ReadText(dir_ / "snap" / (name + ext)));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Row and column of the first occurrence of `text` on the screen of
  // snapshot `name`; {-1, -1} when it is not there.
  std::pair<int, int> Cell_of(const std::string& name, const std::string& text) const {
    const std::vector<std::string> lines = Lines(name);
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
      const std::string& line = lines[static_cast<size_t>(row)];
      const size_t at = line.find(text);
      if (at == std::string::npos) continue;
      // Columns count characters, not the bytes of their UTF-8 form.
      const int col = static_cast<int>(std::count_if(line.begin(), line.begin() + static_cast<long>(at),
                                                     [](char c) { return (c & 0xC0) != 0x80; }));
      return {row, col};
    }
    return {-1, -1};
  }
  // The attribute where `text` begins in snapshot `name`.
  int Attr_of(const std::string& name, const std::string& text) const {
    const auto [row, col] = Cell_of(name, text);
    return row < 0 ? -1 : Attr(name, row, col);
  }
  // The attribute of a screen cell in snapshot `name`.
  int Attr(const std::string& name, int row, int col) const {
    const std::vector<std::string> lines = Lines(name, ".attr");
    if (row >= static_cast<int>(lines.size())) return -1;
    return std::stoi(lines[static_cast<size_t>(row)].substr(static_cast<size_t>(2 * col), 2), nullptr, 16);
  }
  // The snapshot's text and attributes against the golden files.
  void Expect_golden(const std::string& name) const {
    SCOPED_TRACE(name);
    for (const char* ext : {".txt", ".attr"}) {
      const std::string got = ReadText(dir_ / "snap" / (name + ext));
      ASSERT_FALSE(got.empty()) << "no snapshot " << name << ext;
      const fs::path golden = kGolden / (name + ext);
      if (std::getenv("LANTBX_UPDATE_GOLDEN")) {
        fs::create_directories(kGolden);
        std::ofstream(golden, std::ios::binary | std::ios::trunc) << got;
        continue;
      }
      EXPECT_EQ(got, ReadText(golden)) << "differs from " << golden;
    }
  }

 private:
  RunResult Run(const std::vector<std::string>& args, const std::string& keys) const {
    testsupport::RunOptions o;
    o.cwd = dir_;
    o.input = "yyyy\n";  // the console's overwrite questions (explode asks for each slide)
    o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", keys}, {"DOSPC_SNAP", (dir_ / "snap").string()},
             {"DOSPC_MOUSE", "0"}, {"DOSPC_LPT1", path("LPT1.OUT")}};
    for (const auto& [name, value] : env_) o.env[name] = value;
    return testsupport::Run(exe().string(), args, o);
  }

  fs::path dir_;
  int lock_ = -1;
  std::map<std::string, std::string> env_;
};

// Colours of the shipped settings, as attributes on black.
constexpr int kNormal = 0x03, kBold = 0x0B, kBorder = 0x01, kBar = 0x30, kUnselectable = 0x01;

// An entry that can be chosen starts in the text colour, or in the bold of
// its hot letter, or under the bar.
bool Selectable(int attr) { return attr == kNormal || attr == kBold || attr == kBar; }

TEST(LantbxMenuBanner, CutFromItsEndNeverIntoNameAndVersion) {
  const std::string banner = slide::kBanner;
  ASSERT_EQ(banner.size(), 64u);
  // The bar's top border holds 63 characters between its corners.
  EXPECT_EQ(slide::Fit_banner(banner, 63), "Lanternbox Version 1.0 - AutoCAD slide and slide library");
  EXPECT_EQ(slide::Fit_banner(banner, 64), banner);
  EXPECT_EQ(slide::Fit_banner(banner, 32), "Lanternbox Version 1.0 - AutoCAD");
  EXPECT_EQ(slide::Fit_banner(banner, 30), "Lanternbox Version 1.0");  // no part word, no dangling dash
  EXPECT_EQ(slide::Fit_banner(banner, 10), "Lanternbox Version 1.0");  // never into the name and version
  EXPECT_EQ(slide::Key_hints(false), "F1 = Help, F3 = Open Slide, F4 = Open Library");
  EXPECT_EQ(slide::Key_hints(true), "F1 = Help, F2 = Select Entry, F3 = Open Slide, F4 = Open Library");
  EXPECT_EQ(slide::With_separator("C:\\DWG"), "C:\\DWG\\");
  EXPECT_EQ(slide::With_separator("/home/ann"), "/home/ann/");
  EXPECT_EQ(slide::With_separator("/home/ann/"), "/home/ann/");
}

TEST(LantbxMenu, StartScreenPulldownsAndAvailability) {
  Workspace w("Start");
  const RunResult r = w.Menu("{snap:start}f{snap:file}{Esc}{Right}{snap:bar_right}{Enter}{snap:settings}{Esc}" +
                             kAll + "{snap:selected}l{snap:library}{Esc}{Right}{Enter}{snap:display}{Esc}{Right}" +
                             "{Enter}{snap:output}{Esc}q{snap:quit}{Enter}{snap:after_no}" + kQuit);
  EXPECT_EQ(r.status, 0);
  // No banner before the menu; the closing banner and the completion line
  // after it.
  EXPECT_EQ(r.out, std::string("\n") + slide::kBanner + "\n\nLanternbox has completed.\n");
  for (const char* name : {"start", "file", "settings", "selected", "library", "display", "output", "quit"})
    w.Expect_golden(name);

  using Cell = std::pair<int, int>;
  EXPECT_EQ(w.Cell_of("start", "╔═══Lanternbox Version 1.0 - AutoCAD slide and slide library════╗"), Cell(1, 8));
  EXPECT_EQ(w.Cell_of("start", "Lanternbox Version"), Cell(1, 12));
  EXPECT_EQ(w.Cell_of("start", "File      Library   Display   Output    Settings  Quit"), Cell(2, 10));
  EXPECT_EQ(w.Cell_of("start", "┌────────────────────── Current Settings"), Cell(8, 8));
  EXPECT_EQ(w.Cell_of("start", "Default Dir:      /tmp/lbmnu-Start/"), Cell(10, 10));
  EXPECT_EQ(w.Cell_of("start", "Selected Slide:   <None>"), Cell(12, 10));
  EXPECT_EQ(w.Cell_of("start", "Selected Library: <None>"), Cell(14, 10));
  EXPECT_EQ(w.Cell_of("start", "Selected Entry:   <None>"), Cell(15, 10));
  EXPECT_EQ(w.Cell_of("start", "F1 = Help, F3 = Open Slide, F4 = Open Library"), Cell(23, 17));
  // Only File, Settings and Quit can be chosen at first; the title is bold,
  // borders and text in their colours.
  EXPECT_EQ(w.Attr("start", 1, 12), kBold);
  EXPECT_EQ(w.Attr("start", 1, 8), kBorder);
  EXPECT_EQ(w.Attr("start", 2, 10), kBar);           // File, under the bar
  EXPECT_EQ(w.Attr("start", 2, 20), kUnselectable);  // Library
  EXPECT_EQ(w.Attr("start", 2, 30), kUnselectable);  // Display
  EXPECT_EQ(w.Attr("start", 2, 40), kUnselectable);  // Output
  EXPECT_EQ(w.Attr("start", 2, 50), kBold);          // Settings' hot letter
  EXPECT_EQ(w.Attr("start", 2, 51), kNormal);
  // Right from File skips the three to Settings.
  EXPECT_EQ(w.Attr("bar_right", 2, 50), kBar);
  // Save Settings is unavailable while nothing has changed.
  EXPECT_EQ(w.Attr_of("settings", "Save Settings"), kUnselectable);
  // With everything selected, the hint names F2 and every entry is on.
  EXPECT_NE(w.Lines("selected")[23].find("F2 = Select Entry, "), std::string::npos);
  EXPECT_NE(w.Snap("selected").find("Selected Entry:   A "), std::string::npos);
  EXPECT_EQ(w.Attr_of("library", "Add Slide"), kBar);
  for (const char* entry : {"Pull in Slides", "Update Entry", "Delete Entry", "Extract Entry", "Remove Entry",
                            "Explode Library", "Merge Libraries", "List Library", "Browse Library", "Create Library"})
    EXPECT_TRUE(Selectable(w.Attr_of("library", entry))) << entry;
  // "No" keeps the program running with the menu back.
  EXPECT_NE(w.Snap("after_no").find("Current Settings"), std::string::npos);
}

TEST(LantbxMenu, BreakEndsTheMenuWithItsMessage) {
  Workspace w("Break");
  // The key script used up inside a pull-down is Ctrl-Break.
  const RunResult r = w.Menu("f");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("\n") + slide::kBanner + "\nLanternbox terminated on keyboard interrupt.\n");
}

TEST(LantbxMenu, FunctionKeysAndSelections) {
  Workspace w("Keys");
  // F2 does nothing without a library; F4 from inside a pull-down; opening
  // a library again clears the entry; closing the slide turns its entries
  // off; Escape at the bar keeps the program running.
  const RunResult r = w.Menu(std::string("{snap:start}{F2}{snap:no_f2}f{F4}{snap:from_pulldown}D{Enter}{Esc}") +
                             "{F2}{snap:entries}C{Enter}{snap:entry_c}" + kLibrary + "{snap:reopened}" + kSlideA +
                             "fs{snap:closed}{Esc}{snap:escaped}" + kQuit);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(w.Snap("no_f2"), w.Snap("start"));
  EXPECT_NE(w.Snap("from_pulldown").find("DEMO.SLB"), std::string::npos);
  w.Expect_golden("entries");
  EXPECT_NE(w.Snap("entry_c").find("Selected Entry:   C "), std::string::npos);
  EXPECT_NE(w.Snap("reopened").find("Selected Entry:   <None>"), std::string::npos);
  EXPECT_NE(w.Snap("closed").find("Selected Slide:   <None>"), std::string::npos);
  EXPECT_NE(w.Snap("escaped").find("Current Settings"), std::string::npos);

  // F4 inside the Library pull-down clears the entry that "Delete Entry",
  // under the bar, was to delete: Enter on it then deletes nothing.
  const std::vector<unsigned char> library = ReadBytes(w.dir() / "DEMO.SLB");
  EXPECT_EQ(w.Menu(std::string(kLibrary) + kEntryA + "l{Down}{snap:on_delete}" + kLibrary + "{Enter}{snap:nothing}" +
                   "{Esc}" + kQuit)
                .status,
            0);
  EXPECT_EQ(w.Attr_of("on_delete", "Delete Entry"), kBar);
  EXPECT_EQ(w.Menu(kAll + "fr{snap:lib_closed}" + kQuit).status, 0);
  EXPECT_NE(w.Snap("lib_closed").find("Selected Library: <None>"), std::string::npos);
  EXPECT_NE(w.Snap("lib_closed").find("Selected Entry:   <None>"), std::string::npos);
  EXPECT_NE(w.Snap("lib_closed").find("Selected Slide:   /tmp/lbmnu-Keys/A.SLD"), std::string::npos);
  EXPECT_EQ(w.Snap("lib_closed").find("F2 = Select Entry"), std::string::npos);
  EXPECT_EQ(w.Snap("nothing").find("Error"), std::string::npos);
  EXPECT_EQ(ReadBytes(w.dir() / "DEMO.SLB"), library);
}

TEST(LantbxMenu, ChangeDirectoryIsShownShortenedAndUsedByTheLists) {
  Workspace w("Dir");
  fs::create_directories(w.dir() / "sub" / "deeper");
  slidegen::SlideBuilder s;
  s.Vector(0, 0, 10, 10).End();
  slidegen::WriteFile(w.path("sub/deeper/ZED.SLD"), s.bytes());
  const RunResult r = w.Menu("fc{snap:prompt}" + w.path("sub/deeper") + "{Enter}{snap:changed}{F3}{snap:list}Z{Enter}" +
                             "{snap:picked}fc{Esc}{snap:kept}" + kQuit);
  EXPECT_EQ(r.status, 0);
  w.Expect_golden("prompt");
  EXPECT_NE(w.Snap("changed").find("Default Dir:      /TMP/LBMNU-DIR/SUB/DEEPER/"), std::string::npos);
  EXPECT_NE(w.Snap("list").find("ZED.SLD"), std::string::npos);
  const auto [row, col] = w.Cell_of("picked", "Selected Slide:   ");
  ASSERT_GT(row, 0);
  EXPECT_NE(w.Lines("picked")[static_cast<size_t>(row)].find("/ZED.SLD "), std::string::npos);
  EXPECT_NE(w.Snap("kept").find("SUB/DEEPER/"), std::string::npos);
}

// The result files of an operation run from the menu and from the command
// line with the same arguments, in two fresh workspaces.
struct OperationCase {
  const char* name;
  std::string keys;  // after the start, before quitting
  std::vector<std::string> args;
  std::vector<std::string> results;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// Where the command line put an extracted slide: the current directory or
// the program's.
std::vector<unsigned char> Cli_result(const Workspace& w, const std::string& file) {
  if (fs::exists(w.dir() / file)) return ReadBytes(w.dir() / file);
  return ReadBytes(w.dir() / "bin" / file);
}

// One case per ctest test, so that they run side by side.
const std::string kEntryAOf = std::string(kLibrary) + kEntryA;
const std::string kEntryCOf = std::string(kLibrary) + kEntryC;
const OperationCase kOperations[] = {
    {"add", std::string(kSlideB) + kLibrary + "la", {"a", "DEMO", "B"}, {"DEMO.SLB"}},
    {"update", std::string(kSlideA) + kLibrary + "lu", {"u", "DEMO", "A"}, {"DEMO.SLB"}},
    {"delete", kEntryCOf + "ld", {"d", "DEMO", "C"}, {"DEMO.SLB"}},
    {"extract", kEntryAOf + "le{Down}{Enter}", {"e", "DEMO", "A"}, {"A.SLD"}},
    {"remove", kEntryCOf + "lr{Down}{Enter}", {"r", "DEMO", "C"}, {"DEMO.SLB", "C.SLD"}},
    {"explode", std::string(kLibrary) + "lx{Down}{Enter}{Down}{Enter}", {"x", "DEMO"}, {"A.SLD", "C.SLD"}},
    {"merge", std::string(kLibrary) + "lmOTHER{Enter}", {"m", "DEMO", "OTHER"}, {"DEMO.SLB"}},
    {"create", std::string(kSlideB) + "lcNEW{Enter}", {"i", "NEW", "B"}, {"NEW.SLB"}},
    {"dxf", std::string(kSlideA) + "od", {"c", "A"}, {"A.DXF"}},
    {"binary_dxf", std::string("sf{Down}{Enter}{Esc}") + kSlideA + "od", {"cB", "A"}, {"A.DXF"}},
    {"entry_dxf", kEntryCOf + "ox", {"c", "C"}, {"C.DXF"}},
    {"hpgl", std::string(kSlideB) + "oh", {"h", "B"}, {"B.PLT"}},
    {"hpgl_both", std::string("sz{End}{Enter}{Esc}") + kSlideB + "oh", {"hET", "B"}, {"B.PLT"}},
    {"entry_hpgl", kEntryAOf + "og", {"h", "A"}, {"A.PLT"}},
    {"old_format", std::string(kSlideA) + "oo", {"-", "A"}, {"A.SLD"}},
    {"new_format", std::string(kSlideB) + "on", {"+", "B"}, {"B.SLD"}},
    {"print_slide", std::string(kSlideA) + "op", {"o", "A"}, {"LPT1.OUT"}},
    {"print_entry", kEntryCOf + "oe", {"o", "C"}, {"LPT1.OUT"}},
    {"print_landscape", std::string("so{Down}{Enter}{Esc}") + kSlideA + "op", {"oR", "A"}, {"LPT1.OUT"}},
};

class MenuOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(MenuOperation, MakesWhatTheCommandLineMakes) {
  const OperationCase& c = GetParam();
  Workspace menu(std::string("op-menu-") + c.name);
  Workspace cli(std::string("op-cli-") + c.name);
  const RunResult m = menu.Menu(c.keys + kQuit);
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(m.err, "");
  const RunResult l = cli.Cli(c.args);
  EXPECT_EQ(l.status, 0) << l.err;
  for (const std::string& file : c.results) {
    SCOPED_TRACE(file);
    const std::vector<unsigned char> got = ReadBytes(menu.dir() / file);
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(got, Cli_result(cli, file));
  }
  // Nothing is left behind: no temporary files, no console progress.
  EXPECT_FALSE(fs::exists(menu.dir() / "TMPSLD$$.SLD"));
  EXPECT_FALSE(fs::exists(menu.dir() / "LANTBX.$$1"));
  EXPECT_EQ(m.out, std::string("\n") + slide::kBanner + "\n\nLanternbox has completed.\n");
}

INSTANTIATE_TEST_SUITE_P(LantbxMenu, MenuOperation, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& param) {
                           return std::string(param.param.name);
                         });

// A Ctrl-Break while a library entry is converted (here at the question
// before an existing DXF is replaced, where the key script ends) removes
// the slide extracted for the conversion, as it removes every temporary,
// and leaves the old output.
TEST(LantbxMenu, BreakInAnEntryConversionLeavesNoExtractedSlide) {
  testsupport::TempDir t;
  slidegen::SlideBuilder c;
  c.Colour(4).Vector(5, 5, 634, 474).End();
  slidegen::WriteFile((t / "C.SLD").string(), c.bytes());
  testsupport::RunOptions o;
  o.cwd = t.path();
  ASSERT_EQ(testsupport::Run(testsupport::LantbxPath(), {"i", "DEMO", "C"}, o).status, 0);
  testsupport::WriteBytes(t / "C.DXF", {'o', 'l', 'd'});
  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_MOUSE", "0"}, {"DOSPC_KEYS", "{F4}D{Enter}{F2}C{Enter}ox"}};
  const RunResult r = testsupport::Run(testsupport::LantbxPath(), {}, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("\n") + slide::kBanner + "\nLanternbox terminated on keyboard interrupt.\n");
  EXPECT_FALSE(fs::exists(t / "TMPSLD$$.SLD"));
  EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));
  EXPECT_EQ(ReadText(t / "C.DXF"), "old");
}

TEST(LantbxMenu, PullInSlidesAddsEachPickUntilEscape) {
  Workspace menu("Pull");
  Workspace cli("PullCli");
  // B is added; B again is a duplicate, shown, and the list comes back.
  const RunResult r = menu.Menu(std::string(kLibrary) + "lp{snap:pull}B{Enter}{snap:again}B{Enter}{snap:duplicate}" +
                                "{Enter}{snap:still}{Esc}{snap:done}" + kQuit);
  EXPECT_EQ(r.status, 0);
  menu.Expect_golden("pull");
  EXPECT_NE(menu.Snap("again").find("*.SLD"), std::string::npos);
  EXPECT_NE(menu.Snap("duplicate").find("Error: Slide to add already in library: B."), std::string::npos);
  EXPECT_NE(menu.Snap("still").find("*.SLD"), std::string::npos);
  EXPECT_EQ(menu.Snap("done").find("*.SLD"), std::string::npos);
  EXPECT_EQ(cli.Cli({"a", "DEMO", "B"}).status, 0);
  EXPECT_EQ(ReadBytes(menu.dir() / "DEMO.SLB"), ReadBytes(cli.dir() / "DEMO.SLB"));
}

TEST(LantbxMenu, ListLibraryToScreenAndToPrinter) {
  Workspace w("List");
  const RunResult r =
      w.Menu(std::string(kLibrary) + "ll{snap:choice}{Down}{Enter}{snap:screen}{Esc}ll{Enter}{snap:printed}" + kQuit);
  EXPECT_EQ(r.status, 0);
  w.Expect_golden("choice");
  w.Expect_golden("screen");
  EXPECT_EQ(ReadText(w.dir() / "LPT1.OUT"),
            "Listing of Slide Library: /tmp/lbmnu-List/DEMO.SLB\n\n     A           C           \f");
  // With "File" as the port, into LANTBX.PRN.
  EXPECT_EQ(w.Menu(std::string("sl{End}{Enter}{Esc}") + kLibrary + "ll{Enter}" + kQuit).status, 0);
  EXPECT_EQ(ReadText(w.dir() / "LANTBX.PRN"), ReadText(w.dir() / "LPT1.OUT"));
}

TEST(LantbxMenu, GraphicsEntriesDrawWhatTheCommandLineDraws) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> args;
    std::string cli_keys;
  } cases[] = {
      {"show", std::string(kSlideA) + "ds{snap:pic}{Enter}", {"g", "A"}, "{snap:pic}{Enter}"},
      {"view", std::string(kLibrary) + kEntryC + "dv{snap:pic}{Enter}", {"v", "DEMO", "C"}, "{snap:pic}x"},
      {"browse", std::string(kLibrary) + "lb{snap:pic}{Enter}", {"f", "DEMO"}, "{snap:pic}{Enter}"},
      {"show_svga", std::string("sd{End}{Enter}{Esc}") + kSlideA + "ds{snap:pic}{Enter}", {"gS", "A"},
       "{snap:pic}{Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace menu(std::string("gr-menu-") + c.name);
    Workspace cli(std::string("gr-cli-") + c.name);
    EXPECT_EQ(menu.Menu(c.keys + "{snap:back}" + kQuit).status, 0);
    EXPECT_EQ(cli.Cli(c.args, c.cli_keys).status, 0);
    const std::vector<unsigned char> pic = ReadBytes(menu.dir() / "snap" / "pic.png");
    EXPECT_FALSE(pic.empty());
    EXPECT_EQ(pic, ReadBytes(cli.dir() / "snap" / "pic.png"));
    // The text screen comes back as it was.
    EXPECT_NE(menu.Snap("back").find("Current Settings"), std::string::npos);
    EXPECT_NE(menu.Snap("back").find("╔═══Lanternbox"), std::string::npos);
  }
}

TEST(LantbxMenu, ErrorsAndQuestionsInWindowsThenBackToTheMenu) {
  Workspace w("Errors");
  // A duplicate slide; an overwrite refused; a merge with a missing library.
  const std::vector<unsigned char> slide_a = ReadBytes(w.dir() / "A.SLD");
  const RunResult r = w.Menu(kAll + "la{snap:duplicate}{Enter}{snap:after_dup}le{snap:overwrite}{Enter}" +
                             "lmNOSUCH{Enter}{snap:merge_error}{Enter}" + kQuit);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  w.Expect_golden("duplicate");
  w.Expect_golden("overwrite");
  EXPECT_NE(w.Snap("duplicate").find("Error: Slide to add already in library: A."), std::string::npos);
  EXPECT_NE(w.Snap("after_dup").find("Current Settings"), std::string::npos);
  EXPECT_NE(w.Snap("overwrite").find("OK to overwrite file: /tmp/lbmnu-Errors/A.SLD?"), std::string::npos);
  EXPECT_NE(w.Snap("merge_error").find("Error: Can't open library file: NOSUCH.SLB."), std::string::npos);
  // The refused overwrite left A.SLD as it was.
  EXPECT_EQ(ReadBytes(w.dir() / "A.SLD"), slide_a);

  // A printer port that cannot be opened: the error over the menu's screen,
  // then the menu.
  w.Set_env("DOSPC_LPT1", w.path("no/such/dir/LPT1"));
  const RunResult p = w.Menu(std::string(kSlideA) + "op{snap:no_port}{Enter}{snap:after_port}" + kQuit);
  EXPECT_EQ(p.status, 0);
  w.Expect_golden("no_port");
  EXPECT_NE(w.Snap("no_port").find("Error: Can't open printer port"), std::string::npos);
  EXPECT_NE(w.Snap("no_port").find("│ Default Dir:      /tmp/lbmnu"), std::string::npos);
  EXPECT_NE(w.Snap("after_port").find("Selected Slide:   /tmp/lbmnu-Errors/A.SLD"), std::string::npos);

  // No printer library beside the program.
  fs::remove(w.dir() / "bin" / "LANTBX.PDL");
  EXPECT_EQ(w.Menu(std::string("sp{snap:no_pdl}{Enter}{snap:after_pdl}{Esc}") + kQuit).status, 0);
  EXPECT_NE(w.Snap("no_pdl").find("Error: Can't open printer definition file: LANTBX.PDL."), std::string::npos);
  EXPECT_EQ(w.Snap("after_pdl").find("Status"), std::string::npos);
  EXPECT_EQ(w.Attr_of("after_pdl", "Printer"), kBar);  // back in the Settings pull-down
}

TEST(LantbxMenu, SettingsChoicesOpenAtTheirValueAndMarkChanges) {
  Workspace w("Choices");
  const RunResult r = w.Menu(std::string("sz{snap:opt}{End}{Enter}{snap:pending}z{snap:opt_both}{Esc}") +
                             "o{snap:orient}{Esc}l{snap:lpt}{Esc}d{snap:dtype}{Esc}f{snap:dxf}{Esc}n{snap:names}" +
                             "{Esc}{Esc}" + kQuit);
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"opt", "orient", "lpt", "dtype", "dxf", "names"}) w.Expect_golden(name);
  // "Both" is shown highlighted when the list opens again; Save Settings is
  // available once something changed.
  EXPECT_EQ(w.Attr_of("opt_both", "Both"), kBar);
  EXPECT_TRUE(Selectable(w.Attr_of("pending", "Save Settings")));
}

// The first text line of each help category of the help source.
std::map<int, std::string> Help_first_lines() {
  std::ifstream in(kSource.parent_path().parent_path() / "data" / "lantbx-help.txt");
  std::map<int, std::string> first;
  int current = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("*C ", 0) == 0) {
      current = std::stoi(line.substr(3));
    } else if (line[0] != '*' && current > 0 && !first.count(current)) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) first[current] = line;
    }
  }
  return first;
}

TEST(LantbxMenu, F1ShowsEachEntrysHelp) {
  // Each pull-down's entries in order with their help categories; Save
  // Settings has none of its own and shows the menu's.
  const std::vector<std::pair<char, std::vector<int>>> pulldowns = {
      {'f', {3, 4, 5, 6, 7, 8}},
      {'l', {10, 55, 12, 11, 13, 14, 15, 16, 17, 18, 54}},
      {'d', {23, 21}},
      {'o', {25, 26, 27, 28, 29, 30, 31, 32}},
  };
  const std::map<int, std::string> first = Help_first_lines();
  Workspace w("Help");
  std::string keys = kAll + "{F1}{snap:bar}{Esc}";
  for (const auto& [hot, categories] : pulldowns) {
    keys += hot;
    for (size_t i = 0; i < categories.size(); ++i)
      keys += "{F1}{snap:help_" + std::string(1, hot) + std::to_string(i) + "}{Esc}{Down}";
    keys += "{Esc}";
  }
  // Settings, once a change has made Save Settings available.
  const std::vector<int> settings = {34, 35, 36, 37, 38, 40, 39, 46, 1};
  keys += "sl{Enter}{Esc}s";
  for (size_t i = 0; i < settings.size(); ++i) keys += "{F1}{snap:help_s" + std::to_string(i) + "}{Esc}{Down}";
  keys += "{Esc}";
  EXPECT_EQ(w.Menu(keys + kQuit).status, 0);
  EXPECT_NE(w.Lines("bar")[3].find(first.at(1)), std::string::npos);
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(w.Lines("help_s" + std::to_string(i))[3].find(first.at(settings[i])), std::string::npos);
  }
  for (const auto& [hot, categories] : pulldowns) {
    for (size_t i = 0; i < categories.size(); ++i) {
      const std::string snap = "help_" + std::string(1, hot) + std::to_string(i);
      SCOPED_TRACE(snap);
      const std::vector<std::string> lines = w.Lines(snap);
      ASSERT_GT(lines.size(), 3u);
      EXPECT_NE(lines[2].find("Lanternbox Help"), std::string::npos);
      EXPECT_NE(lines[3].find(first.at(categories[i])), std::string::npos) << lines[3];
    }
  }
}

TEST(LantbxMenu, AnsweringNoToSavingWritesNothing) {
  Workspace w("SaveNo");
  const std::vector<unsigned char> original = ReadBytes(w.exe());
  EXPECT_EQ(w.Menu(std::string("sd{End}{Enter}s{snap:question}x{snap:ignored}n{snap:declined}{Esc}") + kQuit).status,
            0);
  w.Expect_golden("question");
  // Other keys are not an answer; Save Settings stays available.
  EXPECT_NE(w.Snap("ignored").find("Save changes as defaults [Y/N]?"), std::string::npos);
  EXPECT_TRUE(Selectable(w.Attr_of("declined", "Save Settings")));
  EXPECT_EQ(ReadBytes(w.exe()), original);
}

TEST(LantbxMenu, SavedDefaultsComeBackAtTheNextStart) {
  Workspace w("Save");
  const std::vector<unsigned char> original = ReadBytes(w.exe());
  const long long at = Find(original, Marker());
  ASSERT_GT(at, 0);
  ASSERT_EQ(Find(original, Marker(), at + 1), -1) << "the marker must occur once";
  EXPECT_EQ(Le32(original, at + 8), 0);
  EXPECT_EQ(std::string(original.begin() + at + 40, original.begin() + at + 51), "Epson FX-85");

  // SVGA and Show Names, saved.
  EXPECT_EQ(w.Menu(std::string("sd{End}{Enter}n{Down}{Enter}sy{snap:saved}{Esc}") + kQuit).status, 0);
  EXPECT_EQ(w.Attr_of("saved", "Save Settings"), kUnselectable);  // no changes pending after the save
  const std::vector<unsigned char> first = ReadBytes(w.exe());
  ASSERT_EQ(first.size(), original.size());
  EXPECT_EQ(Le32(first, at + 8), at);
  EXPECT_EQ(Le16(first, at + 12), 3);  // Ibm8514flag: SVGA
  EXPECT_EQ(Le16(first, at + 16), 1);  // TitleFlag
  EXPECT_EQ(Le16(first, at + 28), 3);  // colours as shipped
  EXPECT_EQ(Le16(first, at + 34), 48);
  for (long long i = 0; i < static_cast<long long>(original.size()); ++i) {
    if (i >= at && i < at + kBlockSize) continue;
    ASSERT_EQ(first[i], original[i]) << "byte " << i;
  }
  EXPECT_TRUE(fs::status(w.exe()).permissions() == fs::status(testsupport::LantbxPath()).permissions());
  EXPECT_FALSE(fs::exists(w.dir() / "bin" / "lantbx.$$$"));

  // The next start's lists open at the saved values; its save writes at the
  // stored position.
  EXPECT_EQ(w.Menu(std::string("sd{snap:dtype}{Esc}n{snap:names}{Esc}o{Down}{Enter}sy{Esc}") + kQuit).status, 0);
  EXPECT_EQ(w.Attr_of("dtype", "SVGA"), kBar);
  EXPECT_EQ(w.Attr_of("names", "Yes"), kBar);
  const std::vector<unsigned char> second = ReadBytes(w.exe());
  EXPECT_EQ(Le32(second, at + 8), at);
  EXPECT_EQ(Le16(second, at + 26), 1);  // LandscapeFlag
  EXPECT_EQ(Le16(second, at + 12), 3);
  EXPECT_EQ(Find(second, Marker(), at + 1), -1);
}

TEST(LantbxMenu, ColourChangesShowAtOnceAndAreSavedWithTheDefaults) {
  Workspace w("Colours");
  // Normal Text Color one down the list from Dark Cyan: Dark Blue.
  EXPECT_EQ(w.Menu(std::string("sc{snap:colour_menu}{Enter}{Down}{Enter}{snap:chosen}{Esc}{snap:recoloured}") +
                   "{Esc}{snap:bar}ssy{Esc}" + kQuit)
                .status,
            0);
  w.Expect_golden("colour_menu");
  EXPECT_NE(w.Snap("chosen").find("Dark Blue"), std::string::npos);
  // Back in the Settings pull-down, on Adjust Colors, everything in the new
  // colour: the panel, the pull-down, the hint line.
  EXPECT_EQ(w.Attr_of("recoloured", "Default Dir:"), 0x01);
  EXPECT_EQ(w.Attr_of("recoloured", "Adjust Colors"), kBar);
  EXPECT_EQ(w.Attr_of("recoloured", "F1 = Help"), 0x01);
  EXPECT_EQ(w.Attr_of("recoloured", "age Orientation"), 0x01);
  EXPECT_EQ(w.Attr_of("recoloured", "ave Settings"), 0x01);  // available: a change is pending
  EXPECT_EQ(w.Attr_of("bar", "ile"), 0x01);
  const std::vector<unsigned char> saved = ReadBytes(w.exe());
  const long long at = Find(saved, Marker());
  ASSERT_GT(at, 0);
  EXPECT_EQ(Le16(saved, at + 28), 1);
  // The next start comes up in it.
  EXPECT_EQ(w.Menu(std::string("{snap:restart}") + kQuit).status, 0);
  EXPECT_EQ(w.Attr_of("restart", "Default Dir:"), 0x01);
}

TEST(LantbxMenu, ChosenPrinterPrintsAndIsSavedWithTheDefaults) {
  Workspace w("Printer");
  // The shipped printer first, from the menu and from the command line.
  EXPECT_EQ(w.Menu(std::string(kSlideA) + "op" + kQuit).status, 0);
  const std::vector<unsigned char> epson = ReadBytes(w.dir() / "LPT1.OUT");
  ASSERT_FALSE(epson.empty());
  fs::remove(w.dir() / "LPT1.OUT");
  // A LaserJet chosen, the print, then saved.
  EXPECT_EQ(w.Menu(std::string("sp{snap:printers}H{Enter}{snap:chosen}{Esc}") + kSlideA + "op" + "ssy{Esc}" + kQuit)
                .status,
            0);
  w.Expect_golden("printers");
  EXPECT_TRUE(Selectable(w.Attr_of("chosen", "Save Settings")));
  const std::vector<unsigned char> laser = ReadBytes(w.dir() / "LPT1.OUT");
  ASSERT_FALSE(laser.empty());
  EXPECT_NE(laser, epson);
  const std::vector<unsigned char> saved = ReadBytes(w.exe());
  const long long at = Find(saved, Marker());
  ASSERT_GT(at, 0);
  EXPECT_EQ(std::string(saved.begin() + at + 40, saved.begin() + at + 51), "HP LaserJet");
  // The command line prints on the saved printer too.
  fs::remove(w.dir() / "LPT1.OUT");
  EXPECT_EQ(w.Cli({"o", "A"}).status, 0);
  EXPECT_EQ(ReadBytes(w.dir() / "LPT1.OUT"), laser);
}

TEST(LantbxMenu, SaveThatCannotReplaceTheExecutableChangesNothing) {
  Workspace w("ReadOnly");
  const std::vector<unsigned char> original = ReadBytes(w.exe());
  // A read-only program directory; as root, where that does not stop a
  // write, a directory in the way of the new file's name does.
  fs::permissions(w.dir() / "bin", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::access((w.dir() / "bin").c_str(), W_OK) == 0;
  if (root) {
    fs::permissions(w.dir() / "bin", fs::perms::owner_all);
    fs::create_directory(w.dir() / "bin" / "lantbx.$$$");
  }
  EXPECT_EQ(w.Menu(std::string("sd{End}{Enter}sy{snap:failed}{Enter}{snap:after}{Esc}") + kQuit).status, 0);
  fs::permissions(w.dir() / "bin", fs::perms::owner_all);
  w.Expect_golden("failed");
  EXPECT_NE(w.Snap("failed").find("Ooops... Couldn't change EXE file."), std::string::npos);
  EXPECT_TRUE(Selectable(w.Attr_of("after", "Save Settings")));  // still pending
  EXPECT_EQ(ReadBytes(w.exe()), original);
}

}  // namespace
