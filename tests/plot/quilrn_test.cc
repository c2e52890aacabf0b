// End-to-end runs of the built quilrn on the headless screen: menus and
// dialogues against golden text snapshots, and saving defaults into a copy
// of the executable.
//
// Golden files are rewritten only on purpose: QUILRN_UPDATE_GOLDEN=1.
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::RunResult;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden";
constexpr int kBlockSize = 773;
constexpr char kBreakText[] = "Quillrun terminated by keyboard interrupt.";

// Emulation file with one fault of each kind the list reports, then valid
// records of each language.
constexpr char kFaultyEmu[] =
    "! test plotters\n"
    "BADIF X A 0 0 0 100 100\n"
    "ROT2 H A 2 0 0 100 100\n"
    "THREE H A\n"
    "HI-DMP D B 0 0 0 15000 10000\n"
    "NOPTS H A4 1 0 0 11040 7721\n"
    "SWEET S A 0 0 0 2540 1900 0 0 2540 1900\n";

// A run in a directory of fixed name (the default directory shows on the
// screen), with a private copy of the program and its side files, so that
// saving never touches the build tree.
class Quilrn : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("quilrn-e2e-" + name);
    lock_ = std::make_unique<testsupport::DirectoryLock>(dir_);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "snap");
    const fs::path built = testsupport::QuilrnPath();
    for (const char* f : {"quilrn", "QUILRN.EMU", "QUILRN.HLP"})
      fs::copy_file(built.parent_path() / f, dir_ / "bin" / f);
    std::ofstream(dir_ / "PART1.PLT") << "IN;SP1;PU0,0;PD100,100;\n";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    lock_.reset();
  }

  fs::path exe() const { return dir_ / "bin" / "quilrn"; }
  void Write_emu(std::string_view text) { std::ofstream(dir_ / "bin" / "QUILRN.EMU", std::ios::trunc) << text; }

  RunResult Run(const std::string& keys, const std::vector<std::string>& args = {}) {
    testsupport::RunOptions o;
    o.cwd = dir_;
    o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", keys}, {"DOSPC_SNAP", (dir_ / "snap").string()},
             {"DOSPC_MOUSE", "0"}};
    return testsupport::Run(exe().string(), args, o);
  }

  std::string Snap(const std::string& name) const { return ReadText(dir_ / "snap" / (name + ".txt")); }

  // The snapshot against its golden file.
  void Expect_golden(const std::string& name) const {
    SCOPED_TRACE(name);
    const std::string got = Snap(name);
    ASSERT_FALSE(got.empty()) << "no snapshot " << name;
    const fs::path golden = kGolden / (name + ".txt");
    if (std::getenv("QUILRN_UPDATE_GOLDEN")) {
      std::ofstream(golden, std::ios::binary | std::ios::trunc) << got;
      return;
    }
    EXPECT_EQ(got, ReadText(golden)) << "differs from " << golden;
  }

  std::unique_ptr<testsupport::DirectoryLock> lock_;
  fs::path dir_;
};

// Into the menu from the opening page.
constexpr char kStart[] = "{Enter}";
// Leaves through the quit confirmation.
constexpr char kQuit[] = "q{Down}{Enter}";

long long Find(const std::vector<unsigned char>& bytes, std::string_view what, long long from = 0) {
  auto it = std::search(bytes.begin() + from, bytes.end(), what.begin(), what.end());
  return it == bytes.end() ? -1 : it - bytes.begin();
}

std::int32_t Le32(const std::vector<unsigned char>& b, long long at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24);
}

// The marker, spelled so that this test's own binary is no decoy.
std::string Marker() { return std::string("Self") + "Mod"; }

TEST_F(Quilrn, OpeningPageMenuAndPanel) {
  const RunResult r = Run(std::string("{snap:opening}") + kStart + "{snap:menu}s{snap:pick}p{Enter}{snap:selected}" +
                          "r{snap:rotated}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("opening");
  Expect_golden("menu");
  Expect_golden("pick");
  Expect_golden("selected");
  Expect_golden("rotated");
  // The exit sequence: the banner on its own line, then an empty one.
  EXPECT_EQ(r.out, "Quillrun Version 1.0 - Pen plotter file manager\n\n");
}

TEST_F(Quilrn, QuitConfirmationNoThenYes) {
  const RunResult r = Run(std::string(kStart) + "q{snap:confirm}{Enter}{snap:back}{Esc}{snap:after_esc}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("confirm");
  // No, and Escape in the menu, both bring the menu back.
  EXPECT_EQ(Snap("back"), Snap("after_esc"));
  EXPECT_NE(Snap("back").find("Main Menu"), std::string::npos);
  EXPECT_EQ(r.out.find(kBreakText), std::string::npos);
}

TEST_F(Quilrn, BreakEndsWithItsMessage) {
  const RunResult r = Run(std::string(kStart) + "{Break}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("\n\n\n\nQuillrun Version 1.0 - Pen plotter file manager\n\n") + kBreakText + "\n\n");
}

TEST_F(Quilrn, EmulationListReportsFaultyLinesAndSelects) {
  Write_emu(kFaultyEmu);
  // Errors in file order, the list, then HI-DMP chosen and "No" to saving;
  // then the SPGL plotter, which the panel names as such.
  const RunResult r = Run(std::string(kStart) + "e{snap:err_interface}{Enter}{snap:err_rotation}{Enter}" +
                          "{snap:err_three}{Enter}{snap:emulist}{Down}{Enter}{snap:save_question}{Enter}" +
                          "{snap:not_entered}e{Enter}{Enter}{Enter}{End}{Up}{Enter}{Enter}{snap:spgl}" + kQuit);
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"err_interface", "err_rotation", "err_three", "emulist", "save_question", "not_entered", "spgl"})
    Expect_golden(name);
  EXPECT_NE(Snap("err_interface").find("Emulation file error: Interface code bad at line: 2"), std::string::npos);
  EXPECT_NE(Snap("err_three").find("Rotation code bad at line: 4"), std::string::npos);
}

TEST_F(Quilrn, MissingEmulationFile) {
  fs::remove(dir_ / "bin" / "QUILRN.EMU");
  const RunResult r = Run(std::string(kStart) + "e{snap:no_emu}{Enter}{Enter}{snap:after}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("no_emu");
  EXPECT_NE(Snap("after").find("Model:      HP7475"), std::string::npos);

  // One that cannot be read says the same.
  fs::create_directory(dir_ / "bin" / "QUILRN.EMU");
  const RunResult unreadable = Run(std::string(kStart) + "e{snap:emu_folder}{Enter}{Enter}" + kQuit);
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_EQ(Snap("emu_folder"), Snap("no_emu"));
}

// The dialogue's keys up to the answer to saving.
constexpr char kNewPlotter[] = "e{End}{Enter}";

TEST_F(Quilrn, NewPlotterDefinition) {
  Write_emu("HP7475 H A 0 0 0 10720 8168 250 596 10250 7796\n");
  const RunResult r = Run(std::string(kStart) + kNewPlotter + "{snap:new_empty}MYPLOT{Enter}sA4{Enter}y" +
                          "0,0{Enter}2000,1000{Enter}{Enter}{Enter}{snap:new_filled}y{Enter}{snap:new_panel}" + kQuit);
  EXPECT_EQ(r.status, 0);
  Expect_golden("new_empty");
  Expect_golden("new_filled");
  Expect_golden("new_panel");
  EXPECT_EQ(ReadText(dir_ / "bin" / "QUILRN.EMU"),
            "HP7475 H A 0 0 0 10720 8168 250 596 10250 7796\nMYPLOT S A4 1 0 0 2000 1000 0 0 0 0\n");
}

TEST_F(Quilrn, NewPlotterErrors) {
  struct Case {
    const char* keys;  // after the dialogue opened
    const char* reason;
  } cases[] = {
      {"{Enter}", "Plotter name blank"},
      {"MY PLOT{Enter}", "Plotter name contains a space"},
      {"P{Enter}h{Enter}", "Size code blank"},
      {"P{Enter}hA{Enter}n{Enter}", "Low range not entered"},
      {"P{Enter}hA{Enter}n1,1{Enter}{Enter}", "High range not entered"},
      {"P{Enter}hA{Enter}n1,1{Enter}1,1{Enter}{Enter}{Enter}", "Range points identical"},
      {"P{Enter}hA{Enter}n0,0{Enter}9,9{Enter}5,5{Enter}5,5{Enter}", "Scaling points identical"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string snap = "new_error" + std::to_string(n++);
    const RunResult r = Run(std::string(kStart) + kNewPlotter + c.keys + "{snap:" + snap + "}{Enter}{snap:" + snap +
                            "_after}" + kQuit);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(Snap(snap).find(std::string("Plotter information is invalid: ") + c.reason), std::string::npos);
    // Nothing changed: the panel still shows the built-in plotter.
    EXPECT_NE(Snap(snap + "_after").find("Model:      HP7475"), std::string::npos);
  }
  Expect_golden("new_error0");
}

// Chooses the n-th record of the shipped list and answers Yes to saving.
std::string Choose_and_save(int n) {
  std::string keys = std::string(kStart) + "e{Home}";
  for (int i = 0; i < n; ++i) keys += "{Down}";
  return keys + "{Enter}{Down}{Enter}{snap:saved}" + kQuit;
}

TEST_F(Quilrn, SavingDefaultsIntoTheExecutable) {
  const std::vector<unsigned char> original = ReadBytes(exe());
  const long long at = Find(original, Marker());
  ASSERT_GT(at, 0);
  ASSERT_EQ(Find(original, Marker(), at + 1), -1) << "the marker must occur once";
  EXPECT_EQ(Le32(original, at + 8), 0);

  // First save: searched, written with its own position.
  EXPECT_EQ(Run(Choose_and_save(1)).status, 0);
  const std::vector<unsigned char> first = ReadBytes(exe());
  ASSERT_EQ(first.size(), original.size());
  EXPECT_EQ(Le32(first, at + 8), at);
  EXPECT_EQ(std::string(first.begin() + at + 264, first.begin() + at + 264 + 7), std::string("HP7470A", 7));
  // Nothing outside the block changed.
  for (long long i = 0; i < static_cast<long long>(original.size()); ++i) {
    if (i >= at && i < at + kBlockSize) continue;
    ASSERT_EQ(first[i], original[i]) << "byte " << i;
  }
  EXPECT_TRUE(fs::status(exe()).permissions() == fs::status(testsupport::QuilrnPath()).permissions());

  // The next start shows the saved emulation; its save writes at the stored
  // position.
  EXPECT_EQ(Run(std::string(kStart) + "{snap:restart}" + kQuit).status, 0);
  EXPECT_NE(Snap("restart").find("Model:      HP7470A"), std::string::npos);
  EXPECT_NE(Snap("restart").find("Size:       A4"), std::string::npos);
  EXPECT_EQ(Run(Choose_and_save(3)).status, 0);
  const std::vector<unsigned char> second = ReadBytes(exe());
  EXPECT_EQ(Le32(second, at + 8), at);
  EXPECT_EQ(std::string(second.begin() + at + 264, second.begin() + at + 264 + 7), std::string("HP7475A", 7));
  EXPECT_EQ(Find(second, Marker(), at + 1), -1);
}

// Starts the program, and once it is running (it has opened its key script,
// a FIFO) replaces its executable on disk with `replacement`; then feeds the
// keys. What the save finds on disk is then not what was started.
class SwappedExecutable : public Quilrn {
 protected:
  RunResult Run_swapped(const std::vector<unsigned char>& replacement, const std::string& keys) {
    const fs::path fifo = dir_ / "keys.fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunResult r;
    std::thread runner([&] { r = Run(std::string(1, '@').append(fifo.string())); });
    const int fd = ::open(fifo.c_str(), O_WRONLY);  // returns once the program reads its script
    const fs::path staged = dir_ / "bin" / "staged";
    testsupport::WriteBytes(staged, replacement);
    fs::permissions(staged, fs::status(exe()).permissions());
    fs::rename(staged, exe());
    EXPECT_EQ(::write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(fd);
    runner.join();
    return r;
  }
};

TEST_F(SwappedExecutable, NoMarkerGivesErrorSixCodeThree) {
  std::vector<unsigned char> altered = ReadBytes(exe());
  const long long at = Find(altered, Marker());
  ASSERT_GT(at, 0);
  altered[at + 6] = 'X';
  const RunResult r = Run_swapped(altered, Choose_and_save(1));
  EXPECT_EQ(r.status, 0);
  Expect_golden("saved");
  EXPECT_NE(Snap("saved").find("Unable to update .EXE file.  Defaults not saved. Code: 3"), std::string::npos);
  EXPECT_EQ(ReadBytes(exe()), altered);
}

TEST_F(SwappedExecutable, StalePositionIsSearchedAgain) {
  // A first save stores the position in the running program's block...
  ASSERT_EQ(Run(Choose_and_save(1)).status, 0);
  std::vector<unsigned char> moved = ReadBytes(exe());
  const long long at = Find(moved, Marker());
  ASSERT_GT(at, 0);
  // ...then the file holds the block elsewhere: the stored position no
  // longer has the marker, a copy of the block sits further on.
  const long long elsewhere = static_cast<long long>(moved.size()) - 4096;
  ASSERT_GT(elsewhere, at + kBlockSize);
  std::copy(moved.begin() + at, moved.begin() + at + kBlockSize, moved.begin() + elsewhere);
  moved[at] = 'X';
  const RunResult r = Run_swapped(moved, Choose_and_save(3));
  EXPECT_EQ(r.status, 0);
  const std::vector<unsigned char> after = ReadBytes(exe());
  // The stale position was not written; the block found by the search was.
  EXPECT_TRUE(std::equal(after.begin() + at, after.begin() + at + kBlockSize, moved.begin() + at));
  EXPECT_EQ(Le32(after, elsewhere + 8), elsewhere);
  EXPECT_EQ(std::string(after.begin() + elsewhere + 264, after.begin() + elsewhere + 264 + 7),
            std::string("HP7475A", 7));
}

}  // namespace
