// Interrupted runs: a real SIGINT (Ctrl-C) sent to a conversion under way
// of a large slide or plot, and a SIGKILL. An existing output is never
// touched by an interrupted run, no temporary file is left, and Ctrl-C ends
// the run with status 130.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dosfs.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

using Bytes = std::vector<unsigned char>;
using Listing = std::map<std::string, Bytes>;

Listing ListDirectory(const fs::path& dir) {
  Listing l;
  for (const auto& e : fs::directory_iterator(dir)) l[e.path().filename().string()] = testsupport::ReadBytes(e.path());
  return l;
}

// A slide of 3 million vectors in six colours (24 MB): its DXF takes a
// tenth of a second or more to write.
const std::vector<std::uint8_t>& BigSlide() {
  static const std::vector<std::uint8_t> bytes = [] {
    slidegen::SlideBuilder b;
    for (int i = 0; i < 3000000; ++i) {
      if (i % 1000 == 0) b.Colour(1 + (i / 1000) % 6);
      b.Vector(i % 600, (i * 7) % 470, (i * 3) % 630, (i * 5) % 460);
    }
    b.End();
    return b.bytes();
  }();
  return bytes;
}

// A plot of a million segments (about 23 MB).
std::string BigPlot() {
  std::string s = "IN;SP1;";
  for (int i = 0; i < 1000000; ++i)
    s += "PU" + std::to_string(i % 6000) + "," + std::to_string(i % 4000) + ";PD" + std::to_string((i * 3) % 6000) +
         "," + std::to_string((i * 7) % 4000) + ";";
  return s;
}

struct Outcome {
  bool signalled_in_time = false;  // the temporary appeared while the run went on
  bool exited = false;
  int status = -1;
  std::string out;
};

// Runs `program` in `cwd`, waits until `temporary` exists there (the output
// is being written), sends `signal` and waits for the end.
Outcome Interrupt(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                  const std::string& input, const std::map<std::string, std::string>& env,
                  const std::string& temporary, int signal) {
  TempDir side;  // standard streams, outside the directory under test
  std::ofstream(side / "in") << input;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open((side / "in").c_str(), O_RDONLY);
    int out = ::open((side / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Outcome o;
  int ws = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (::waitpid(pid, &ws, WNOHANG) == pid) break;  // ended before the temporary was seen
    struct stat st;
    if (::stat((cwd / temporary).c_str(), &st) == 0) {
      ::kill(pid, signal);
      o.signalled_in_time = true;
      ::waitpid(pid, &ws, 0);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &ws, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  o.exited = WIFEXITED(ws);
  o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  o.out = testsupport::ReadText(side / "out");
  return o;
}

TEST(Interrupt, CtrlCLeavesTheOldOutputAndNoTemporary) {
  const std::map<std::string, std::string> headless = {{"DOSPC_SCREEN", "headless"}};
  struct Case {
    std::string command;  // as a user types it
    std::string program;
    std::vector<std::string> args;
    std::string input;  // the answers to the questions
    std::map<std::string, std::string> env;
    std::string output;     // the existing output the run would replace
    std::string temporary;  // written while the run goes on
    std::string message;
    // Block copies of 24 MB take some milliseconds only: when the run ends
    // before the temporary is seen, the row proves nothing and is passed.
    bool may_end_first = false;
  } cases[] = {
      {"lantbx c big", testsupport::LantbxPath(), {"c", "big"}, "y", headless, "BIG.DXF", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt."},
      {"lantbx cb big", testsupport::LantbxPath(), {"cb", "big"}, "y", headless, "BIG.DXF", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt."},
      {"lantbx hET big", testsupport::LantbxPath(), {"hET", "big"}, "y", headless, "BIG.PLT", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt."},
      {"lantbx a lib big", testsupport::LantbxPath(), {"a", "lib", "big"}, "", headless, "LIB.SLB", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt.", true},
      {"lantbx x full", testsupport::LantbxPath(), {"x", "full"}, "y", headless, "BIG.SLD", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt.", true},
      {"lantbx - big", testsupport::LantbxPath(), {"-", "big"}, "", headless, "BIG.SLD", "LANTBX.$$1",
       "Lanternbox terminated on keyboard interrupt.", true},
      {"quilrn -D plot.plt", testsupport::QuilrnPath(), {"-D", "plot.plt"}, "",
       {{"DOSPC_SCREEN", "headless"}, {"DOSPC_KEYS", "{Enter}{Down}{Enter}"}}, "PLOT.DXF", "QUILRN.T$$",
       "Quillrun terminated by keyboard interrupt."},
  };
  const std::string plot = BigPlot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir t;
    slidegen::WriteFile((t / "BIG.SLD").string(), BigSlide());
    std::ofstream(t / "PLOT.PLT") << plot;
    testsupport::RunOptions ro;
    ro.cwd = t.path();
    if (c.output == "BIG.SLD") {
      // The slide itself is the output: a library holding it is exploded,
      // or the slide converted in place.
      ASSERT_EQ(testsupport::Run(testsupport::LantbxPath(), {"i", "full", "big"}, ro).status, 0);
    } else if (c.output == "LIB.SLB") {
      slidegen::SlideBuilder small;
      small.Colour(1).Vector(1, 2, 3, 4).End();
      slidegen::WriteFile((t / "SMALL.SLD").string(), small.bytes());
      ASSERT_EQ(testsupport::Run(testsupport::LantbxPath(), {"i", "lib", "small"}, ro).status, 0);
    } else {
      std::ofstream(t / c.output) << "the old output\n";
    }
    const Listing before = ListDirectory(t.path());
    const Outcome o = Interrupt(c.program, c.args, t.path(), c.input, c.env, c.temporary, SIGINT);
    if (c.may_end_first && !o.signalled_in_time) {
      EXPECT_EQ(o.status, 0) << o.out;
      std::printf("%s ended before it could be interrupted\n", c.command.c_str());
      continue;
    }
    ASSERT_TRUE(o.signalled_in_time) << "the run ended before it could be interrupted: " << o.out;
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 130);
    EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
    EXPECT_EQ(ListDirectory(t.path()), before);  // nothing new, nothing changed
  }
}

TEST(Interrupt, KilledConversionLeavesTheOldFileOrTheWholeNewOne) {
  // The whole new DXF, for comparison.
  TempDir ref;
  slidegen::WriteFile((ref / "BIG.SLD").string(), BigSlide());
  testsupport::RunOptions ro;
  ro.cwd = ref.path();
  ASSERT_EQ(testsupport::Run(testsupport::LantbxPath(), {"c", "big"}, ro).status, 0);
  const Bytes whole = testsupport::ReadBytes(ref / "BIG.DXF");
  ASSERT_GT(whole.size(), 100000000u);

  TempDir t;
  slidegen::WriteFile((t / "BIG.SLD").string(), BigSlide());
  std::ofstream(t / "BIG.DXF") << "the old output\n";
  const Outcome o = Interrupt(testsupport::LantbxPath(), {"c", "big"}, t.path(), "y", {}, "LANTBX.$$1", SIGKILL);
  ASSERT_TRUE(o.signalled_in_time);
  EXPECT_EQ(o.status, 128 + SIGKILL);
  const Bytes now = testsupport::ReadBytes(t / "BIG.DXF");
  const std::string old = "the old output\n";
  const bool old_or_whole = now == Bytes(old.begin(), old.end()) || now == whole;
  EXPECT_TRUE(old_or_whole) << "BIG.DXF holds " << now.size() << " bytes";
  // Only the temporary may be left by a SIGKILL; a later run replaces it.
  for (const auto& e : fs::directory_iterator(t.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "BIG.SLD" || name == "BIG.DXF" || name == "LANTBX.$$1") << name;
  }
}

// The registry the break handlers empty: every temporary of a ReplaceFile
// not yet committed, and nothing else.
TEST(Interrupt, RemoveTemporariesTakesOnlyTheUncommitted) {
  TempDir t;
  std::ofstream(t / "LIB.SLB") << "old library";
  std::ofstream(t / "PLAN.SLD") << "old slide";
  dos::ReplaceFile lib((t / "LIB.SLB").string(), "LANTBX.$$1");
  dos::ReplaceFile done((t / "OUT.DXF").string(), "LANTBX.$$2");
  ASSERT_TRUE(lib.ok() && done.ok());
  std::fputs("new", done.get());
  ASSERT_TRUE(done.Commit());
  ASSERT_TRUE(fs::exists(t / "LANTBX.$$1"));
  dos::RemoveTemporaries();
  EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));
  EXPECT_EQ(testsupport::ReadText(t / "LIB.SLB"), "old library");
  EXPECT_EQ(testsupport::ReadText(t / "OUT.DXF"), "new");
  EXPECT_EQ(testsupport::ReadText(t / "PLAN.SLD"), "old slide");
}

}  // namespace
