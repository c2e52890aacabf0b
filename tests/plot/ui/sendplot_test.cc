// Sending a plot on the headless PC: the ready, progress and done windows,
// header and trailer, Delete When Plotting, timeouts and Esc, port faults;
// then the real transports of the port layer (pseudo-terminal, socket://,
// a file, the RFC 2217 fake plotter).
#include "plot/ui/sendplot.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/filenames.h"
#include "platform/cxl/cxl.h"
#include "platform/pc/cp437.h"
#include "platform/ports/ports.h"
#include "plot/ui/plotlink.h"
#include "plot/core/settings.h"
#include "tests/support/pc_fixture.h"
#include "tests/plot/ui/scripted_port.h"
#include "tests/support/fake_plotter.h"
#include "tests/support/fault_port.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using plottest::ScriptedPort;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::WriteBytes;

std::vector<std::uint8_t> Bytes(std::size_t n, unsigned seed = 1) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + i / 251) & 0xFF);
  return v;
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One line of a text snapshot.
std::string Line(const std::string& snap, int row) {
  std::size_t at = 0;
  for (int r = 0; r < row && at != std::string::npos; ++r) {
    at = snap.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return snap.substr(at, snap.find('\n', at) - at);
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" │");
  const auto b = s.find_last_not_of(" │");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

class SendPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = plot::SettingsBlock;
    plot::Settings s;
    s.set_HeaderFile("");
    s.set_TrailerFile("");
    s.set_DeleteWhenPlotting(false);
    s.set_CommPort(1);
    s.set_Protocol(1);
    s.set_PlotterTimeout(10);
    plot::Plotter_receive_state() = {};
    fs::create_directories(snaps());
  }
  void TearDown() override {
    plot::Remove_plotter_handlers();
    ports::SetOpenHook(nullptr);
    machine_.reset();
    plot::SettingsBlock = saved_;
  }

  void Start(const std::string& script) {
    machine_.reset();  // the old machine puts back the one before it
    machine_ = std::make_unique<testsupport::ScopedMachine>(script, snaps().string());
  }
  // Every open of the plotter's port gets the scripted plotter.
  void Use(ScriptedPort& port) {
    ports::SetOpenHook([&port, this](ports::PortId, std::unique_ptr<ports::Port>* out) {
      ++opens_;
      *out = std::make_unique<plottest::BorrowedPort>(port);
      return ports::Status();
    });
  }
  fs::path snaps() const { return dir_.path() / "snap"; }
  std::string Snap(const std::string& name) const { return ReadText(snaps() / (name + ".txt")); }
  std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(dir_ / name, bytes);
    return (dir_ / name).string();
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedMachine> machine_;
  plot::SettingsBytes saved_;
  int opens_ = 0;
};

// The percentage bar: cells filled after `sent` of `length` bytes.
int Cells(std::int64_t sent, std::int64_t length) {
  const std::int64_t percent = sent * 100 / length;
  int bar = 5, cells = 0;
  while (percent > bar) bar += 5, ++cells;
  return cells;
}

TEST_F(SendPlot, ReadyProgressAndDoneWindows) {
  const auto data = Bytes(6000);
  const std::string path = File("PART1.PLT", data);
  ScriptedPort port;
  struct Seen {
    std::size_t sent;
    std::string bar;
  };
  std::vector<Seen> seen;
  std::string title, hint;
  port.on_write = [&](ScriptedPort& p) {
    std::string bar;
    for (int c = 36; c < 56; ++c) bar += dospc::Machine().Cell(13, c).ch == 0xDB ? '#' : '.';
    seen.push_back({p.written, bar});
    title = machine_->Row(9, 15, 51);
    hint = machine_->Row(11, 16, 49);
  };
  Use(port);
  Start("{snap:ready}{Enter}{snap:done}{Enter}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 1);
  EXPECT_EQ(port.delivered, data);
  EXPECT_EQ(opens_, 1);
  EXPECT_TRUE(port.closed);
  EXPECT_EQ(port.line.baud_rate, 9600);
  EXPECT_EQ(port.line.data_bits, 7);
  EXPECT_EQ(port.line.parity, 3);
  EXPECT_EQ(port.line.stop_bits, 1);

  const std::string ready = Snap("ready");
  EXPECT_NE(Line(ready, 10).find(" Status "), std::string::npos);
  EXPECT_EQ(Trim(Line(ready, 11)), "Ready to send " + Short_Name(path, 30));
  EXPECT_EQ(Trim(Line(ready, 12)), ">>> Any key to start or ESC to abort <<<");
  EXPECT_NE(title.find("Sending: " + Short_Name(path, 30)), std::string::npos) << title;
  EXPECT_NE(hint.find(">>> Press Esc to abort sending file <<<"), std::string::npos);
  // Each write finds the bar as the bytes before it left it: cells fill
  // from the left, one per 5 % past the first 5 %, the last never.
  ASSERT_FALSE(seen.empty());
  std::size_t before = 0;
  for (const Seen& s : seen) {
    const int cells = Cells(static_cast<std::int64_t>(before), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(s.bar, std::string(static_cast<std::size_t>(cells), '#') + std::string(20 - cells, '.')) << before;
    before = s.sent;
  }
  const std::string done = Snap("done");
  EXPECT_EQ(Trim(Line(done, 11)), "Done sending: " + Short_Name(path, 35));
  EXPECT_EQ(Trim(Line(done, 12)), ">>> Press any key to continue <<<");
  EXPECT_EQ(dospc::Machine().BeepCount(), 1);
  EXPECT_TRUE(fs::exists(path));
}

// Header, plot and trailer go out as one job on one open port; only the
// first file asks and only the last reports.
TEST_F(SendPlot, HeaderAndTrailerFrameThePlot) {
  const auto h = Bytes(100, 2), p = Bytes(3000, 3), t = Bytes(50, 4);
  plot::Settings s;
  s.set_HeaderFile(File("HEAD.HPG", h));
  s.set_TrailerFile(File("TAIL.HPG", t));
  s.set_DeleteWhenPlotting(true);
  const std::string path = File("PART1.PLT", p);
  ScriptedPort port;
  Use(port);
  Start("{snap:ready}{Enter}{snap:done}{Enter}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 1);
  EXPECT_EQ(port.delivered, Concat({h, p, t}));
  EXPECT_EQ(opens_, 1);
  EXPECT_NE(Snap("ready").find("HEAD.HPG"), std::string::npos);
  EXPECT_NE(Snap("done").find("TAIL.HPG"), std::string::npos);
  EXPECT_FALSE(fs::exists(path)) << "Delete When Plotting";
  EXPECT_TRUE(fs::exists(dir_ / "HEAD.HPG"));
  EXPECT_TRUE(fs::exists(dir_ / "TAIL.HPG"));
}

// A header, trailer or plot that cannot be opened: its error, and nothing
// goes out (the port is not even opened) or is deleted.
TEST_F(SendPlot, MissingFileSendsNothing) {
  for (const char* missing : {"HEAD.HPG", "TAIL.HPG", "PART1.PLT"}) {
    SCOPED_TRACE(missing);
    plot::Settings s;
    s.set_HeaderFile((dir_ / "HEAD.HPG").string());
    s.set_TrailerFile((dir_ / "TAIL.HPG").string());
    s.set_DeleteWhenPlotting(true);
    for (const char* f : {"HEAD.HPG", "TAIL.HPG", "PART1.PLT"}) File(f, Bytes(10));
    fs::remove(dir_ / missing);
    ScriptedPort port;
    opens_ = 0;
    Use(port);
    Start("{snap:error}{Enter}");
    EXPECT_EQ(plot::Plot_file((dir_ / "PART1.PLT").string(), true, true), 0);
    EXPECT_EQ(opens_, 0);
    EXPECT_TRUE(port.delivered.empty());
    EXPECT_EQ(Trim(Line(Snap("error"), 9)), "Plot file not found: " + Short_Name((dir_ / missing).string(), 40));
    if (std::string(missing) != "PART1.PLT") {
      EXPECT_TRUE(fs::exists(dir_ / "PART1.PLT"));
    }
  }
}

// A plotter that holds or goes silent for good: "Plotter timed out." after the timeout
// (on the virtual clock), the plot kept, the trailer not sent.
TEST_F(SendPlot, HeldPlotterTimesOutAndThePlotStays) {
  for (auto hold : {ScriptedPort::Hold::kXoff, ScriptedPort::Hold::kCts, ScriptedPort::Hold::kSilent}) {
    SCOPED_TRACE(static_cast<int>(hold));
    plot::Settings s;
    s.set_Protocol(hold == ScriptedPort::Hold::kXoff ? 1 : hold == ScriptedPort::Hold::kCts ? 2 : 0);
    s.set_DeleteWhenPlotting(true);
    s.set_TrailerFile(File("TAIL.HPG", Bytes(20, 9)));
    plot::Plotter_receive_state() = {};
    const auto data = Bytes(2000);
    const std::string path = File("PART1.PLT", data);
    ScriptedPort port;
    port.hold = hold;
    port.hold_after = 500;
    Use(port);
    Start("{Enter}{snap:error}{Enter}");
    const std::uint32_t start = dospc::Machine().Ticks();
    EXPECT_EQ(plot::Plot_file(path, true, true), 0);
    EXPECT_GE(dospc::Machine().Ticks() - port.held_at_tick, plot::Timeout_ticks(10));
    EXPECT_GT(dospc::Machine().Ticks() - start, plot::Timeout_ticks(10));
    EXPECT_EQ(Trim(Line(Snap("error"), 9)), "Plotter timed out.");
    // Held: nothing more once the plotter said so. Silent: the line's
    // queue fills, no further.
    if (hold == ScriptedPort::Hold::kSilent) {
      EXPECT_LE(port.written, port.written_when_held + ports::kInFlightBound);
    } else {
      EXPECT_EQ(port.written, port.written_when_held);
    }
    EXPECT_LE(port.written, 500 + 2 * ports::kInFlightBound);
    EXPECT_TRUE(fs::exists(path));
  }
}

// Esc while the plotter holds ends at once, without an error box.
TEST_F(SendPlot, EscapeDuringAStall) {
  plot::Settings s;
  s.set_Protocol(3);  // DSR High
  s.set_PlotterTimeout(32000);
  s.set_DeleteWhenPlotting(true);
  const std::string path = File("PART1.PLT", Bytes(3000));
  ScriptedPort port;
  port.hold = ScriptedPort::Hold::kDsr;
  port.hold_after = 1000;
  Use(port);
  Start("{Enter}{after:40}{Esc}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 0);
  EXPECT_TRUE(port.held);
  EXPECT_EQ(cxl::whelpcur(), 83);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(machine_->ScriptDone());
}

TEST_F(SendPlot, EscapeAtTheReadyPromptSendsNothing) {
  const std::string path = File("PART1.PLT", Bytes(100));
  ScriptedPort port;
  Use(port);
  Start("{Esc}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 0);
  EXPECT_EQ(opens_, 0);
}

TEST_F(SendPlot, EmptyPlotIsStillReported) {
  const std::string path = File("EMPTY.PLT", {});
  ScriptedPort port;
  Use(port);
  Start("{Enter}{snap:done}{Enter}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 1);
  EXPECT_TRUE(port.delivered.empty());
  EXPECT_NE(Snap("done").find("Done sending: "), std::string::npos);
}

// Port faults through the fault-injecting port: the printer's own texts on a
// parallel printer, the port's own words otherwise; the plot stays.
TEST_F(SendPlot, PortFaultsEndTheTransfer) {
  struct Case {
    int comm_port;
    std::optional<testsupport::FaultKind> fault;
    bool open_fails;
    const char* message;
  };
  const Case cases[] = {
      {5, testsupport::FaultKind::kPaperOut, false, "Error plotting to parallel port: Paper Out"},
      {6, testsupport::FaultKind::kIoError, false, "Error plotting to parallel port: I/O Error"},
      {5, testsupport::FaultKind::kHangUp, false, "Error plotting to parallel port: LPT1 (fault port): the line hung up"},
      {1, testsupport::FaultKind::kHangUp, false, "Plotter timed out. COM1 (fault port): the line hung up"},
      {2, testsupport::FaultKind::kIoError, false, "Plotter timed out. COM2 (fault port): write: Input/output error"},
      {3, std::nullopt, true, "Plotter timed out. COM3 (fault port): refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    plot::Settings s;
    s.set_CommPort(c.comm_port);
    s.set_DeleteWhenPlotting(true);
    const std::string path = File("PART1.PLT", Bytes(5000));
    testsupport::FaultPorts faults;
    testsupport::FaultPlan& plan = faults.Plan(*ports::CommPortId(c.comm_port));
    plan.fault = c.fault;
    plan.fault_at_write = 4;
    plan.max_write = 64;
    if (c.open_fails) plan.open_fails = ports::Status(ports::Code::kRefused, "COM3 (fault port): refused");
    Start("{Enter}{snap:error}{Enter}");
    EXPECT_EQ(plot::Plot_file(path, true, true), 0);
    EXPECT_EQ(Trim(Line(Snap("error"), 9)), c.message);
    EXPECT_TRUE(fs::exists(path));
    if (!c.open_fails) {
      EXPECT_EQ(plan.written.size(), 3u * 64u);
    }
  }
}

// ---- The real port layer ----

// The ready prompt, then the done window.
constexpr char kReadyAndDone[] = "{Enter}{Enter}";

// A pseudo-terminal as COM1: the line settings read back with termios, the
// bytes unchanged, and an XOFF from the plotter holding the program back
// within the in-flight bound until the XON.
TEST_F(SendPlot, PseudoTerminalAsSerialPort) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::setenv("DOSPC_COM1", name, 1);
  plot::Settings s;
  s.set_BaudRate(115200);
  s.set_DataBits(8);
  s.set_Parity(0);
  s.set_StopBits(2);
  const auto data = Bytes(8000);
  const std::string path = File("PART1.PLT", data);

  std::vector<std::uint8_t> got;
  std::size_t after_xoff = 0;
  std::atomic<bool> stop{false};
  speed_t speed = 0;
  tcflag_t cflag = 0;
  std::thread plotter([&] {
    bool held = false, released = false;
    std::size_t at_xoff = 0;
    std::uint8_t buf[512];
    while (!stop && got.size() < data.size()) {
      struct pollfd p = {master, POLLIN, 0};
      if (::poll(&p, 1, held ? 300 : 50) <= 0) {
        if (held) {
          // Quiet for 300 ms: the program holds. Let it go on.
          after_xoff = got.size() - at_xoff;
          const std::uint8_t xon = 17;
          (void)!::write(master, &xon, 1);
          held = false;
          released = true;
        }
        continue;
      }
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
      if (!held && !released && got.size() >= 3000) {
        struct termios t;
        ::tcgetattr(slave, &t);
        speed = cfgetospeed(&t);
        cflag = t.c_cflag;
        const std::uint8_t xoff = 19;
        (void)!::write(master, &xoff, 1);
        held = true;
        at_xoff = got.size();
      }
    }
  });
  Start(kReadyAndDone);
  EXPECT_EQ(plot::Plot_file(path, true, true), 1);
  stop = true;
  plotter.join();
  ::unsetenv("DOSPC_COM1");
  ::close(slave);
  ::close(master);
  EXPECT_EQ(got, data);
  EXPECT_EQ(speed, B115200);
  EXPECT_EQ(cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(cflag & CSTOPB);
  EXPECT_FALSE(cflag & PARENB);
  EXPECT_LE(after_xoff, ports::kInFlightBound);
}

// The plotter's end of the line goes away mid-plot (a device unplugged):
// the port's fault in the error box, the plot kept despite Delete When
// Plotting.
TEST_F(SendPlot, LineHangsUpDuringTheTransfer) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::setenv("DOSPC_COM1", name, 1);
  plot::Settings s;
  s.set_BaudRate(115200);
  s.set_DeleteWhenPlotting(true);
  const std::string path = File("PART1.PLT", Bytes(20000));
  std::size_t got = 0;
  std::thread plotter([&] {
    std::uint8_t buf[512];
    while (got < 2000) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(master);
  });
  Start("{Enter}{snap:error}{Enter}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 0);
  plotter.join();
  ::close(slave);
  ::unsetenv("DOSPC_COM1");
  const std::string shown = Trim(Line(Snap("error"), 9));
  EXPECT_EQ(shown.rfind(std::string("Plotter timed out. COM1 ("), 0), 0u) << shown;
  EXPECT_GE(got, 2000u) << "ended mid-plot";
  EXPECT_TRUE(fs::exists(path));
}

// A port that is not there: the port layer's words in the error box.
TEST_F(SendPlot, MissingDevice) {
  ::setenv("DOSPC_COM2", "/dev/quilrn-no-such-tty", 1);
  plot::Settings s;
  s.set_CommPort(2);
  const std::string path = File("PART1.PLT", Bytes(10));
  Start("{Enter}{snap:error}{Enter}");
  EXPECT_EQ(plot::Plot_file(path, true, true), 0);
  ::unsetenv("DOSPC_COM2");
  // Too long for the box's line: the port and the fault, the middle cut.
  const std::string shown = Trim(Line(Snap("error"), 9));
  EXPECT_EQ(shown.rfind("Plotter timed out. COM2 (/dev/quilrn-no-", 0), 0u) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_LE(shown.size(), 76u);
}

// LPT1 as a file (appended) and LPT2 as socket:// to a local listener.
TEST_F(SendPlot, FileAndSocketAsParallelPorts) {
  const auto data = Bytes(30000);
  const std::string path = File("PART1.PLT", data);
  {
    const fs::path out = dir_ / "lpt1.out";
    WriteBytes(out, {'X'});
    ::setenv("DOSPC_LPT1", out.c_str(), 1);
    plot::Settings().set_CommPort(5);
    Start(kReadyAndDone);
    EXPECT_EQ(plot::Plot_file(path, true, true), 1);
    ::unsetenv("DOSPC_LPT1");
    EXPECT_EQ(ReadBytes(out), Concat({{'X'}, data}));
  }
  {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<std::uint8_t> got;
    std::thread printer([&] {
      const int c = ::accept(listener, nullptr, nullptr);
      std::uint8_t buf[4096];
      for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
      ::close(c);
    });
    ::setenv("DOSPC_LPT2", ("socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str(), 1);
    plot::Settings().set_CommPort(6);
    Start(kReadyAndDone);
    EXPECT_EQ(plot::Plot_file(path, true, true), 1);
    printer.join();
    ::close(listener);
    ::unsetenv("DOSPC_LPT2");
    EXPECT_EQ(got, data);
  }
}

// The RFC 2217 fake plotter, one row per handshake: the plotter holds after
// 1000 bytes and lets go later; every byte arrives once, in order, and no
// more than the in-flight bound after its XOFF. Held for good, the plot
// times out.
struct NetworkCase {
  int protocol;
  const char* script;
  bool completes;
};

class NetworkSendPlot : public SendPlot {
 protected:
  void Run_case(const NetworkCase& c) {
    SCOPED_TRACE(c.script);
    const auto data = Bytes(3000);
    const std::string path = File("PART1.PLT", data);
    plot::Plotter_receive_state() = {};
    testsupport::FakePlotter plotter(dir_.path(), c.script);
    ASSERT_TRUE(plotter.started());
    ::setenv("DOSPC_COM4", plotter.url().c_str(), 1);
    plot::Settings s;
    s.set_CommPort(4);
    s.set_Protocol(c.protocol);
    s.set_BaudRate(115200);
    s.set_DataBits(8);
    s.set_Parity(0);
    s.set_PlotterTimeout(1);
    Start(c.completes ? kReadyAndDone : "{Enter}{snap:error}{Enter}");
    EXPECT_EQ(plot::Plot_file(path, true, true), c.completes ? 1 : 0);
    plot::Remove_plotter_handlers();
    plotter.Finish();
    ::unsetenv("DOSPC_COM4");
    const auto got = plotter.Received();
    if (c.completes) {
      EXPECT_EQ(got, data);
    } else {
      EXPECT_EQ(Trim(Line(Snap("error"), 9)), "Plotter timed out.");
      ASSERT_LE(got.size(), data.size());
      EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
      EXPECT_LE(got.size(), 1000 + ports::kInFlightBound);
    }
    if (std::string_view(c.script).find("xoff") != std::string_view::npos) {
      const long long after = testsupport::JsonNumber(plotter.Report(), "after_xoff");
      EXPECT_GE(after, 0);
      EXPECT_LE(after, static_cast<long long>(ports::kInFlightBound));
    }
    EXPECT_EQ(testsupport::JsonNumber(plotter.Report(), "baudrate"), 115200);
  }
};

TEST_F(NetworkSendPlot, EachHandshakeDeliversThePlot) {
  const NetworkCase cases[] = {
      {0, "", true},
      {1, "at 1000 xoff; wait 200 xon", true},
      {2, "at 1000 cts=0; wait 200 cts=1", true},
      {3, "at 1000 dsr=0; wait 200 dsr=1", true},
      {4, "at 1000 dcd=0; wait 200 dcd=1", true},
  };
  for (const NetworkCase& c : cases) Run_case(c);
}

TEST_F(NetworkSendPlot, HeldForGoodTimesOut) {
  const NetworkCase cases[] = {
      {1, "at 1000 xoff", false},
      {2, "at 1000 cts=0", false},
  };
  for (const NetworkCase& c : cases) Run_case(c);
}

// The built program as a user runs it: quilrn -P, then the main menu's
// "Send Plot to Plotter", both to COM1 as a file.
TEST(QuilrnSends, CommandLineAndMainMenu) {
  testsupport::TempDir dir;
  const auto plot = Concat({{'I', 'N', ';'}, Bytes(2000)});
  WriteBytes(dir / "PART1.PLT", plot);
  const fs::path out = dir / "com1.out";
  WriteBytes(out, {});
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_MOUSE", "0"}, {"DOSPC_COM1", out.string()},
           {"DOSPC_SNAP", dir.path().string()}};
  // The opening page, the ready prompt, the done window.
  o.env["DOSPC_KEYS"] = "{Enter}{snap:ready}{Enter}{Enter}";
  testsupport::RunResult r = testsupport::Run(testsupport::QuilrnPath(), {"-P", "part1"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), plot);
  EXPECT_NE(ReadText(dir / "ready.txt").find("Ready to send PART1.PLT"), std::string::npos);
  EXPECT_NE(r.out.find("Quillrun Version 1.0"), std::string::npos);

  o.env["DOSPC_KEYS"] = "{Enter}sp{Enter}n{Enter}{snap:done}{Enter}q{Down}{Enter}";
  r = testsupport::Run(testsupport::QuilrnPath(), {}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), Concat({plot, plot}));
  EXPECT_NE(ReadText(dir / "done.txt").find("Done sending: "), std::string::npos);
}

// The zoomed plot of the display goes to the plotter at once, byte for byte
// as written.
TEST(QuilrnSends, ZoomedPlotFromTheDisplay) {
  testsupport::TempDir dir;
  const std::string plot = "IN;SP1;PU0,0;PD5000,5000,10000,0;PU;SP0;\n";
  WriteBytes(dir / "PART1.PLT", std::vector<std::uint8_t>(plot.begin(), plot.end()));
  const fs::path out = dir / "com1.out";
  WriteBytes(out, {});
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.env = {{"DOSPC_SCREEN", "headless"}, {"DOSPC_MOUSE", "0"}, {"DOSPC_COM1", out.string()},
           {"DOSPC_SNAP", dir.path().string()},
           // Opening page; zoom in, P, no filling; ready and done windows.
           {"DOSPC_KEYS", "{Enter}+pn{snap:ready}{Enter}{Enter}{Esc}"}};
  const testsupport::RunResult r = testsupport::Run(testsupport::QuilrnPath(), {"PART1"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir / "QUILRN.PLT"));
  EXPECT_EQ(ReadBytes(out), ReadBytes(dir / "QUILRN.PLT"));
  EXPECT_FALSE(ReadBytes(out).empty());
  EXPECT_NE(ReadText(dir / "ready.txt").find("Ready to send "), std::string::npos);
}

}  // namespace
