// Continuous plotting over a scratch directory while files arrive slowly:
// each plot sent once and complete, then renamed or deleted; ".$$$" and
// read-only files never sent; a failed transfer keeps its file.
#include "plot/ui/contplot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/keycodes.h"
#include "platform/ports/ports.h"
#include "plot/ui/mainmenu.h"
#include "plot/ui/plotlink.h"
#include "plot/ui/sendplot.h"
#include "plot/core/settings.h"
#include "tests/support/pc_fixture.h"
#include "tests/plot/ui/scripted_port.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using plottest::ScriptedPort;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

Bytes Plot(char tag, std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(tag + i % 53);
  return b;
}

void Age(const fs::path& p, int seconds) {
  fs::last_write_time(p, fs::last_write_time(p) - std::chrono::seconds(seconds));
}

// Every open of the plotter's port is a job; a job ends with the port's
// close. After the expected number of jobs, Esc ends continuous plotting.
class Plotter {
 public:
  explicit Plotter(std::size_t expected) : expected_(expected) {
    ports::SetOpenHook([this](ports::PortId, std::unique_ptr<ports::Port>* out) {
      jobs_.push_back(std::make_unique<ScriptedPort>());
      ScriptedPort& port = *jobs_.back();
      port.fail_after = fail_after;
      port.on_close = [this](ScriptedPort&) {
        if (++closed_ == expected_) dospc::Machine().PushKey(dospc::kKeyEsc);
      };
      *out = std::make_unique<plottest::BorrowedPort>(port);
      return ports::Status();
    });
  }
  ~Plotter() { ports::SetOpenHook(nullptr); }

  // Contents of the jobs that were closed, sorted.
  std::vector<Bytes> Jobs() const {
    std::vector<Bytes> out;
    for (const auto& j : jobs_)
      if (j->closed) out.push_back(j->delivered);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::size_t opens() const { return jobs_.size(); }
  std::size_t fail_after = SIZE_MAX;

 private:
  std::size_t expected_;
  std::size_t closed_ = 0;
  std::vector<std::unique_ptr<ScriptedPort>> jobs_;
};

class ContinuousPlotting : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = plot::SettingsBlock;
    plot::Settings s;
    s.set_HeaderFile("");
    s.set_TrailerFile("");
    s.set_DeleteWhenPlotting(false);
    s.set_ContinuousDelete(false);
    s.set_CommPort(1);
    s.set_Protocol(1);
    plot::Plotter_receive_state() = {};
    saved_quil_ = plot::quil;
    plot::quil.DefaultDir = "/";
    fs::create_directories(watched());
  }
  void TearDown() override {
    machine_.reset();
    plot::SettingsBlock = saved_;
    plot::quil = saved_quil_;
  }
  fs::path watched() const { return dir_.path() / "spool"; }
  // The setup dialogue: the watched path, then the answers.
  void Start(const std::string& answers) {
    machine_ = std::make_unique<testsupport::ScopedMachine>(watched().string() + "{Enter}" + answers);
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedMachine> machine_;
  plot::SettingsBytes saved_;
  plot::Quilrn saved_quil_;
};

// Rename mode, with plots arriving while it runs: one written slowly in
// pieces, one moved in complete, one already there; a ".$$$" file and a
// read-only plot stay untouched.
TEST_F(ContinuousPlotting, EachArrivingPlotOnceThenRenamed) {
  const Bytes old_plot = Plot('a', 3000), slow = Plot('b', 5000), moved = Plot('c', 2000), late = Plot('d', 700);
  WriteBytes(watched() / "OLD.PLT", old_plot);
  Age(watched() / "OLD.PLT", 30);
  WriteBytes(watched() / "X.$$$", Plot('x', 10));
  WriteBytes(watched() / "RO.PLT", Plot('r', 10));
  fs::permissions(watched() / "RO.PLT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Age(watched() / "RO.PLT", 30);

  Plotter plotter(4);
  std::thread writer([&] {
    auto slowly = [](const fs::path& p, const Bytes& b, int pieces) {
      const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::size_t step = b.size() / static_cast<std::size_t>(pieces) + 1;
      for (std::size_t at = 0; at < b.size(); at += step) {
        (void)!::write(fd, b.data() + at, std::min(step, b.size() - at));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
      }
      ::close(fd);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    slowly(watched() / "SLOW.PLT", slow, 5);
    WriteBytes(dir_.path() / "MOVED.HPG", moved);
    fs::rename(dir_.path() / "MOVED.HPG", watched() / "MOVED.HPG");
    slowly(watched() / "late.plt", late, 3);
  });
  Start("nnn{after:600}{Esc}");
  plot::Continuous_plotting();
  writer.join();

  std::vector<Bytes> want = {old_plot, slow, moved, late};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(plotter.Jobs(), want);
  EXPECT_EQ(plotter.opens(), 4u);
  for (const char* f : {"OLD.$$$", "SLOW.$$$", "MOVED.$$$", "late.$$$", "X.$$$", "RO.PLT"})
    EXPECT_TRUE(fs::exists(watched() / f)) << f;
  for (const char* f : {"OLD.PLT", "SLOW.PLT", "MOVED.HPG", "late.plt"}) EXPECT_FALSE(fs::exists(watched() / f)) << f;
  EXPECT_EQ(ReadBytes(watched() / "SLOW.$$$"), slow);
  EXPECT_EQ(plot::quil.DefaultDir, plot::Default_directory(watched().string()));
}

// Delete mode asks first; the plotted file is deleted.
TEST_F(ContinuousPlotting, DeleteModeDeletesWhatWasSent) {
  plot::Settings().set_ContinuousDelete(true);
  const Bytes p = Plot('p', 1500);
  WriteBytes(watched() / "ONE.PLT", p);
  Age(watched() / "ONE.PLT", 10);
  Plotter plotter(1);
  Start("ynnn{after:600}{Esc}");
  plot::Continuous_plotting();
  EXPECT_EQ(plotter.Jobs(), std::vector<Bytes>{p});
  EXPECT_FALSE(fs::exists(watched() / "ONE.PLT"));
  EXPECT_FALSE(fs::exists(watched() / "ONE.$$$"));
}

// A transfer that fails ends continuous plotting; the file stays as it was.
TEST_F(ContinuousPlotting, FailedTransferKeepsTheFile) {
  WriteBytes(watched() / "ONE.PLT", Plot('p', 1500));
  Age(watched() / "ONE.PLT", 10);
  Plotter plotter(99);
  plotter.fail_after = 100;
  Start("nnn{after:600}{Enter}");  // the last key closes the error box
  plot::Continuous_plotting();
  EXPECT_EQ(plotter.opens(), 1u);
  EXPECT_TRUE(fs::exists(watched() / "ONE.PLT"));
  EXPECT_FALSE(fs::exists(watched() / "ONE.$$$"));
  EXPECT_TRUE(machine_->ScriptDone());
}

// The readiness rule by itself: written and not closed is busy whatever
// its age; closed after writing is ready at once; unseen files wait for two
// quiet seconds; read-only files are skipped.
TEST(FileReadiness, WritersAndQuietTime) {
  testsupport::TempDir dir;
  const fs::path f = dir / "A.PLT";
  WriteBytes(f, {1, 2, 3});
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  using Seen = plot::DirectoryWatch::Seen;
  std::int64_t at = 0;
  EXPECT_EQ(plot::File_readiness(f, Seen::kNothing, now, &at), plot::Readiness::kBusy);
  EXPECT_GT(at, now);
  EXPECT_EQ(plot::File_readiness(f, Seen::kNothing, now + 2'100'000'000, &at), plot::Readiness::kReady);
  EXPECT_EQ(plot::File_readiness(f, Seen::kClosed, now, &at), plot::Readiness::kReady);
  Age(f, 60);
  EXPECT_EQ(plot::File_readiness(f, Seen::kWriting, now, &at), plot::Readiness::kBusy);
  fs::permissions(f, fs::perms::owner_read);
  EXPECT_EQ(plot::File_readiness(f, Seen::kClosed, now, &at), plot::Readiness::kSkip);
  EXPECT_EQ(plot::File_readiness(dir.path(), Seen::kNothing, now, &at), plot::Readiness::kSkip);
}

// "Begin Continuous Plotting" in the built program: the plot already in
// the default directory goes to COM1 (a file) and is renamed.
TEST(QuilrnContinuous, FromTheMainMenu) {
  testsupport::TempDir dir;
  const Bytes plot = Plot('q', 10);
  WriteBytes(dir / "A.PLT", plot);
  Age(dir / "A.PLT", 10);
  fs::create_directories(dir / "port");  // out of the watched directory
  const fs::path out = dir / "port" / "com1.out";
  WriteBytes(out, {});
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_MOUSE", "0"}, {"DOSPC_COM1", out.string()},
           {"DOSPC_SNAP", dir.path().string()},
           // Opening page; the setup keeps the path and answers N three times; a
           // few rounds of waiting, then Esc and the quit confirmation.
           {"DOSPC_KEYS", "{Enter}b{snap:setup}{Enter}nnn{after:20}{snap:waiting}{Esc}q{Down}{Enter}"}};
  const testsupport::RunResult r = testsupport::Run(testsupport::QuilrnPath(), {}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), plot);
  EXPECT_TRUE(fs::exists(dir / "A.$$$"));
  EXPECT_FALSE(fs::exists(dir / "A.PLT"));
  EXPECT_NE(ReadText(dir / "setup.txt").find(" Continuous Plotting Setup "), std::string::npos);
  EXPECT_NE(ReadText(dir / "waiting.txt").find("Continuous Plot Mode... Waiting for plots... ESC for main menu"),
            std::string::npos);
}

}  // namespace
