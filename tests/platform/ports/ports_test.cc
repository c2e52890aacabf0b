// The port layer over real peers: a pseudo-terminal, the RFC 2217 fake
// plotter, local TCP listeners, files and FIFOs, and the fault port.
#include "platform/ports/ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/support/fake_plotter.h"
#include "tests/support/fault_port.h"
#include "tests/support/run.h"

namespace {

using ports::Code;
using ports::LineSettings;
using ports::Port;
using ports::PortKind;
using ports::Status;
using Bytes = std::vector<std::uint8_t>;

// The generator's sequence is fixed by the C++ standard, so a given seed yields the same block on
// each run and a failure can be repeated. The cast keeps the low 8 bits of each 32-bit output.
Bytes RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(gen());
  return b;
}

// Uses the steady clock, so that a change of the system time during a test can neither stretch nor
// cut a timeout.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may stop being
    // valid once the variable changes. had_ records that there was a value at all, which an empty
    // old_ could not tell.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was unset before goes back to unset instead of becoming an empty string, and
    // one that was set, even to an empty string, gets its old value back.
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Reads what has arrived, waiting up to timeout_ms for `want` bytes.
Bytes ReadFor(Port& port, std::size_t want, int timeout_ms) {
  Bytes got;
  const auto start = std::chrono::steady_clock::now();
  // Waits in slices of at most 50 ms so that the deadline is looked at regularly. The result can
  // be shorter than `want` when time runs out, and longer when a read brings more than was asked
  // for, so callers compare the whole result.
  while (got.size() < want && Seconds(start) * 1000 < timeout_ms) {
    unsigned ready = 0;
    // A wait that ends with nothing to read must still be ok. The ready bits are not looked at:
    // Read runs either way and reports 0 bytes if nothing came.
    EXPECT_TRUE(port.Wait(false, 50, &ready).ok());
    std::uint8_t buf[4096];
    std::size_t n = 0;
    Status s = port.Read(buf, &n);
    EXPECT_TRUE(s.ok()) << s.message();
    if (!s.ok()) break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

// Writes all of `data`, keeping what arrives meanwhile.
Status SendCollecting(Port& port, std::span<const std::uint8_t> data, Bytes* received) {
  std::size_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  // Input is read before each write, so a peer that answers in the middle of the transfer has its
  // replies taken instead of piling up. Write may accept part of what it is offered, and `done`
  // moves on by what it took.
  while (done < data.size()) {
    std::uint8_t in[256];
    std::size_t got = 0;
    if (Status s = port.Read(in, &got); !s.ok()) return s;
    received->insert(received->end(), in, in + got);
    std::size_t n = 0;
    if (Status s = port.Write(data.subspan(done), &n); !s.ok()) return s;
    done += n;
    unsigned ready = 0;
    // Waits for room just when the port took nothing. The 10 seconds count from the start of the
    // whole transfer, but are checked at such a stall, so a slow transfer that keeps moving is not
    // cut off.
    if (n == 0) {
      if (Seconds(start) > 10) return Status(Code::kTimeout, "stalled");
      if (Status s = port.Wait(true, 100, &ready); !s.ok()) return s;
    }
  }
  return {};
}

// ---------------------------------------------------------------- names

TEST(PortNames, HostNamesFromEnvironmentOrDefaults) {
  // Clears the variables first, so that settings in the environment of the test run cannot hide
  // the defaults. The default device numbers start from 0: COM3 is ttyS2 and LPT2 is lp1.
  unsetenv("DOSPC_COM3");
  unsetenv("DOSPC_LPT2");
  EXPECT_EQ(ports::HostName(ports::Com(3)), "/dev/ttyS2");
  EXPECT_EQ(ports::HostName(ports::Lpt(2)), "/dev/lp1");
  ScopedEnv com("DOSPC_COM3", "rfc2217://plotter:4001");
  ScopedEnv empty("DOSPC_LPT2", "");
  EXPECT_EQ(ports::HostName(ports::Com(3)), "rfc2217://plotter:4001");
  EXPECT_EQ(ports::HostName(ports::Lpt(2)), "/dev/lp1");  // empty means unset
  EXPECT_EQ(ports::EnvironmentVariable(ports::Lpt(1)), "DOSPC_LPT1");
}

// Case does not matter and one trailing colon is accepted. COM12 is there to show that the whole
// name has to match: a parser that stopped after one digit would take it for COM1.
TEST(PortNames, ParsedAndMapped) {
  struct Case {
    const char* text;
    std::optional<ports::PortId> id;
  } cases[] = {
      {"COM1", ports::Com(1)}, {"com4:", ports::Com(4)}, {"Lpt2", ports::Lpt(2)}, {"LPT3", std::nullopt},
      {"COM5", std::nullopt},  {"COM0", std::nullopt},   {"PRN", std::nullopt},   {"COM12", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ports::ParsePortName(c.text), c.id);
  }
  // The numbers 1 to 4 are the serial ports and 5 and 6 the two parallel ones, so 0 and 7 are the
  // nearest values outside on either side.
  EXPECT_EQ(ports::CommPortId(1), ports::Com(1));
  EXPECT_EQ(ports::CommPortId(4), ports::Com(4));
  EXPECT_EQ(ports::CommPortId(5), ports::Lpt(1));
  EXPECT_EQ(ports::CommPortId(6), ports::Lpt(2));
  EXPECT_EQ(ports::CommPortId(0), std::nullopt);
  EXPECT_EQ(ports::CommPortId(7), std::nullopt);
}

// ---------------------------------------------------------------- pseudo-terminal

// The plotter's end of a pseudo-terminal; the port opens the other end.
class Pty {
 public:
  Pty() {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_CLOEXEC keeps
    // the master out of programs started later, such as ser2net: a copy held there would keep the
    // pair alive after CloseMaster.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave can be opened only after grantpt and unlockpt have succeeded. If a step fails,
    // slave_ stays empty, which the fixtures check before going on. The name is copied at once
    // because ptsname returns a static buffer.
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slave_ = ptsname(master_);
  }
  ~Pty() { CloseMaster(); }
  int master() const { return master_; }
  const std::string& slave() const { return slave_; }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    // Setting -1 makes a second call do nothing. A test may close the master early and the
    // destructor then calls this again, when the old number might already belong to another
    // descriptor.
    master_ = -1;
  }
  // Reads from the master until `n` bytes came or timeout_ms passed.
  Bytes Take(std::size_t n, int timeout_ms) {
    Bytes got;
    const auto start = std::chrono::steady_clock::now();
    while (got.size() < n && Seconds(start) * 1000 < timeout_ms) {
      pollfd p{master_, POLLIN, 0};
      // A timeout of 20 ms or an interrupted poll goes back to the deadline check instead of
      // ending the read.
      if (poll(&p, 1, 20) <= 0) continue;
      std::uint8_t buf[8192];
      const ssize_t r = read(master_, buf, sizeof buf);
      // On Linux, reading the master fails once the slave has been closed and its data drained.
      // That ends the loop, and the bytes collected so far are still returned.
      if (r <= 0) break;
      got.insert(got.end(), buf, buf + r);
    }
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use port_
    // without checking it.
    ASSERT_FALSE(pty_.slave().empty());
    env_ = std::make_unique<ScopedEnv>("DOSPC_COM2", pty_.slave());
    Status s = ports::Open(ports::Com(2), &port_);
    ASSERT_TRUE(s.ok()) << s.message();
  }
  // Members are destroyed in reverse order, so the port closes first, then the variable is
  // restored, and the master goes last. With the master gone first, the port would be closing on a
  // hung-up terminal.
  Pty pty_;
  std::unique_ptr<ScopedEnv> env_;
  std::unique_ptr<Port> port_;
};

TEST_F(PtyPort, RandomBlockArrivesUnchanged) {
  // The port paces its output by the line rate. At 4,000,000 baud with 10 bits a byte that is
  // 400,000 bytes a second, so 64 KB needs about 0.16 s; at 9600 baud it would need over a minute.
  ASSERT_TRUE(port_->SetLine({4000000, 8, 0, 1}).ok());
  const Bytes data = RandomBytes(64 * 1024, 7);
  Bytes got;
  // The master has to be drained while the port writes, because the terminal's buffers hold far
  // less than 64 KB and the writer would otherwise stall until its timeout. `got` belongs to this
  // thread until the join.
  std::thread reader([&] { got = pty_.Take(data.size(), 10000); });
  Status s = ports::WriteAll(*port_, data, 5000);
  reader.join();
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(got.size(), data.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two blocks of 64 KB; the size
  // check above already tells a lost tail from changed bytes.
  EXPECT_TRUE(got == data);
  EXPECT_TRUE(port_->Close().ok());
}

TEST_F(PtyPort, XonXoffReachTheProgramAsData) {
  ASSERT_TRUE(port_->SetLine({115200, 8, 0, 1}).ok());
  // 0x13 is XOFF and 0x11 is XON. The other bytes are ones that a terminal in its usual mode could
  // alter: 0xFF, which parity marking doubles, a zero byte, and a carriage return that may become
  // a newline.
  const Bytes from_plotter = {0x13, 'A', 0x11, 0xFF, 0x00, '\r', '\n'};
  ASSERT_EQ(write(pty_.master(), from_plotter.data(), from_plotter.size()),
            static_cast<ssize_t>(from_plotter.size()));
  EXPECT_EQ(ReadFor(*port_, from_plotter.size(), 2000), from_plotter);
  // The XOFF was not taken by the kernel: output still flows.
  const Bytes hello = {'h', 'e', 'l', 'l', 'o', '\n', '\r'};
  EXPECT_TRUE(ports::WriteAll(*port_, hello, 2000).ok());
  EXPECT_EQ(pty_.Take(hello.size(), 2000), hello);
}

TEST_F(PtyPort, LineSettingsReadBackWithTermios) {
  // The fields of a line are baud rate, data bits, parity and stop bits. Parity 1 is odd and 3
  // even, told apart by PARODD; 5 is mark and 7 space, which both set CMSPAR and again differ in
  // PARODD. The last row, parity 7, therefore expects CMSPAR without PARODD.
  struct Case {
    LineSettings line;
    speed_t speed;
    bool parodd, cmspar, cstopb;
  } cases[] = {
      {{9600, 7, 3, 1}, B9600, false, false, false},   {{19200, 8, 0, 2}, B19200, false, false, true},
      {{2400, 8, 1, 1}, B2400, true, false, false},    {{4800, 7, 5, 2}, B4800, true, true, true},
      {{115200, 5, 7, 1}, B115200, false, true, false},
  };
  // Line settings belong to the terminal and not to a descriptor, so a second open of the slave
  // sees what SetLine did through the port's own one.
  const int fd = open(pty_.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.baud_rate);
    Status s = port_->SetLine(c.line);
    ASSERT_TRUE(s.ok()) << s.message();
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    // The pty driver itself resets CSIZE and PARENB to 8 bits, no parity;
    // the other bits stay as set.
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parodd);
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.cmspar);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
    // Raw, with the kernel's flow control off both ways.
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
  close(fd);
  // Each row spoils a single field and leaves the others good: an unlisted rate, a rate of 0, 9
  // data bits, parity 2 and 3 stop bits. A rejection can therefore be put down to that field.
  struct Bad {
    LineSettings line;
  } bad[] = {{{12345, 8, 0, 1}}, {{0, 8, 0, 1}}, {{9600, 9, 0, 1}}, {{9600, 8, 2, 1}}, {{9600, 8, 0, 3}}};
  for (const Bad& b : bad) {
    Status s = port_->SetLine(b.line);
    EXPECT_EQ(s.code(), Code::kInvalid) << s.message();
    // The message has to name the port along with the device behind it, since the user knows the
    // port as COM2.
    EXPECT_NE(s.message().find("COM2 ("), std::string::npos) << s.message();
  }
}

TEST_F(PtyPort, ModemLinesReadHigh) {
  ports::ModemLines lines;
  // Starts from false so that the test passes only if Lines really writes the three values. A
  // pseudo-terminal has no modem wires, and a program that waits for CTS must still be able to
  // send on one.
  lines.cts = lines.dsr = lines.dcd = false;
  ASSERT_TRUE(port_->Lines(&lines).ok());
  EXPECT_TRUE(lines.cts);
  EXPECT_TRUE(lines.dsr);
  EXPECT_TRUE(lines.dcd);
}

TEST_F(PtyPort, WritesStayWithinTheInFlightBound) {
  // TIOCOUTQ reads 0 here: the bound comes from the line's pace (960 bytes a
  // second at 9600 baud, 8N1).
  ASSERT_TRUE(port_->SetLine({9600, 8, 0, 1}).ok());
  // Two writes back to back, because the bound covers their sum: a port that limited each call
  // separately would let twice as much through.
  const Bytes data(1000, 'x');
  std::size_t first = 0, second = 0;
  ASSERT_TRUE(port_->Write(data, &first).ok());
  ASSERT_TRUE(port_->Write(data, &second).ok());
  EXPECT_GT(first, 0u);
  // The 2 extra bytes allow for what leaves the line between the two calls. At 960 bytes a second
  // one byte takes about 1 ms.
  EXPECT_LE(first + second, ports::kInFlightBound + 2);
  // Waiting for room sleeps until part of the bound has left the line.
  const auto start = std::chrono::steady_clock::now();
  unsigned ready = 0;
  ASSERT_TRUE(port_->Wait(true, 2000, &ready).ok());
  EXPECT_TRUE(ready & ports::kWritable);
  // 15 ms is the time of about 14 bytes at this rate. A shorter wait would mean that Wait returned
  // without sleeping, and a caller looping on it would spin.
  EXPECT_GE(Seconds(start), 0.015);
  EXPECT_LT(Seconds(start), 1.0);
  EXPECT_TRUE(port_->Close(1000).ok());
  // The bytes are read after the port has closed, and the count must match exactly: Close has to
  // let accepted bytes through instead of throwing them away.
  EXPECT_EQ(pty_.Take(first + second, 1000).size(), first + second);
}

TEST_F(PtyPort, PlotterGoneIsAHangUpNotAHang) {
  ASSERT_TRUE(port_->SetLine({115200, 8, 0, 1}).ok());
  // Closing the master hangs up the slave, so later writes to it fail.
  pty_.CloseMaster();
  const Bytes data(4096, 'x');
  const auto start = std::chrono::steady_clock::now();
  Status s = ports::WriteAll(*port_, data, 3000);
  EXPECT_EQ(s.code(), Code::kHangUp) << s.message();
  // The limit is shorter than the 3 s given to WriteAll, so waiting out the timeout and then
  // reporting a hang-up would fail here.
  EXPECT_LT(Seconds(start), 2.0);
}

// ---------------------------------------------------------------- RFC 2217

class Rfc2217 : public ::testing::Test {
 protected:
  std::unique_ptr<Port> Connect(testsupport::FakePlotter& plotter) {
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a port. Callers therefore have to check the returned pointer before
    // they use it.
    EXPECT_TRUE(plotter.started());
    std::unique_ptr<Port> port;
    Status s = ports::OpenHost(PortKind::kSerial, plotter.url(), "COM1", &port);
    EXPECT_TRUE(s.ok()) << s.message();
    return port;
  }
  testsupport::TempDir dir_;
};

TEST_F(Rfc2217, LineSettingsArrive) {
  testsupport::FakePlotter plotter(dir_.path());
  auto port = Connect(plotter);
  ASSERT_TRUE(port);
  Status s = port->SetLine({19200, 7, 3, 2});
  ASSERT_TRUE(s.ok()) << s.message();
  // The port is closed and the fake has finished before its report is read, so the report covers
  // the complete session.
  ASSERT_TRUE(port->Close().ok());
  ASSERT_EQ(plotter.Finish(), 0);
  const std::string report = plotter.Report();
  EXPECT_EQ(testsupport::JsonNumber(report, "baudrate"), 19200) << report;
  EXPECT_EQ(testsupport::JsonNumber(report, "bytesize"), 7);
  // Parity 3 reaches the other side as even, the same meaning it has for a local terminal.
  EXPECT_EQ(testsupport::JsonString(report, "parity"), "E");
  EXPECT_EQ(testsupport::JsonNumber(report, "stopbits"), 2);
  // Both kinds of flow control must be reported off. XON and XOFF are left for the program to
  // handle, as they are on the pseudo-terminal.
  EXPECT_EQ(testsupport::JsonNumber(report, "xonxoff"), 0);
  EXPECT_EQ(testsupport::JsonNumber(report, "rtscts"), 0);
}

TEST_F(Rfc2217, IacBytesEscapedBothWaysAndTheTailKept) {
  // The plotter answers with data holding IAC and goes quiet near the end,
  // so that the last bytes still wait in its socket when the program closes;
  // an abrupt close (unread replies: a reset) would cost it that tail.
  Bytes data = RandomBytes(64 * 1024, 11);
  // 0xFF is telnet's IAC and has to be sent doubled. Placing one at every seventh position puts at
  // least 9363 of them into 65536 bytes, so that some are likely to fall on the edges of the
  // port's writes.
  for (std::size_t i = 0; i < data.size(); i += 7) data[i] = 0xFF;
  testsupport::FakePlotter plotter(dir_.path(), "at 100 send ff41ff00ff; at 60000 send 42; at 60000 silent; "
                                                "wait 300 resume");
  auto port = Connect(plotter);
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->SetLine({4000000, 8, 0, 1}).ok());
  Bytes reply;
  Status s = SendCollecting(*port, data, &reply);
  ASSERT_TRUE(s.ok()) << s.message();
  // Some of the six reply bytes may have come in during the sending. Only the remainder is awaited
  // here; with all six in hand `want` is 0 and ReadFor returns at once.
  const Bytes rest = ReadFor(*port, 6 - reply.size(), 2000);
  reply.insert(reply.end(), rest.begin(), rest.end());
  // Five bytes from the first send and one from the second. Each IAC must arrive once: a missed
  // undoubling would show as extra 0xFF bytes.
  EXPECT_EQ(reply, (Bytes{0xFF, 0x41, 0xFF, 0x00, 0xFF, 0x42}));
  s = port->Close();
  EXPECT_TRUE(s.ok()) << s.message();
  ASSERT_EQ(plotter.Finish(), 0);
  const Bytes got = plotter.Received();
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
  EXPECT_EQ(testsupport::JsonString(plotter.Report(), "ended"), "client");
}

TEST_F(Rfc2217, ModemStateNotificationsReachTheLines) {
  // DCD is down before the connection: the state at the start is known at once.
  testsupport::FakePlotter plotter(dir_.path(), "dcd=0; at 1 cts=0; at 2 dsr=0; at 3 dcd=1; at 4 cts=1");
  auto port = Connect(plotter);
  ASSERT_TRUE(port);
  ports::ModemLines first;
  ASSERT_TRUE(port->Lines(&first).ok());
  EXPECT_TRUE(first.cts);
  EXPECT_TRUE(first.dsr);
  EXPECT_FALSE(first.dcd);
  ASSERT_TRUE(port->SetLine({115200, 8, 0, 1}).ok());
  // The order is cts, dsr, dcd, and each row is the state after one more byte. From the start of
  // true, true, false, one line changes per step: cts falls, dsr falls, dcd rises, cts rises.
  const ports::ModemLines expected[] = {{false, true, false}, {false, false, false}, {false, false, true},
                                        {true, false, true}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t b = 'a';
    std::size_t n = 0;
    // Offers the single byte until the port takes it, waiting for room before each try. Sending
    // just one byte per step keeps the four changes apart, because the fake triggers them by the
    // number of bytes received.
    for (int tries = 0; n == 0 && tries < 100; ++tries) {
      unsigned ready = 0;
      ASSERT_TRUE(port->Wait(true, 100, &ready).ok());
      ASSERT_TRUE(port->Write({&b, 1}, &n).ok());
    }
    ASSERT_EQ(n, 1u);
    // Starts from 0, so that the loop below ends on a change reported after this byte was sent. If
    // none comes within 3 seconds, the comparison of the lines shows what is missing.
    unsigned ready = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!(ready & ports::kLinesChanged) && Seconds(start) < 3) ASSERT_TRUE(port->Wait(false, 100, &ready).ok());
    ports::ModemLines lines;
    ASSERT_TRUE(port->Lines(&lines).ok());
    EXPECT_EQ(lines.cts, expected[i].cts);
    EXPECT_EQ(lines.dsr, expected[i].dsr);
    EXPECT_EQ(lines.dcd, expected[i].dcd);
  }
  EXPECT_TRUE(port->Close().ok());
  EXPECT_EQ(plotter.Finish(), 0);
}

TEST_F(Rfc2217, AfterXoffAtMostTheBoundArrives) {
  // A sender's loop: look at the received bytes between writes, stop at XOFF.
  testsupport::FakePlotter plotter(dir_.path(), "at 600 xoff; wait 150 xon");
  auto port = Connect(plotter);
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->SetLine({38400, 8, 0, 1}).ok());
  const Bytes data = RandomBytes(1500, 3);
  std::size_t done = 0;
  // `held` follows the latest XON or XOFF, while saw_xoff stays set, so the end of the test can
  // tell that the hold really happened.
  bool held = false, saw_xoff = false;
  const auto start = std::chrono::steady_clock::now();
  // The order inside the loop is what is being tried: input is examined before each write, so
  // after an XOFF has been read nothing more is handed to the port. What still arrives was already
  // on its way. At 3840 bytes a second the 1500 bytes need about 0.4 s, well within the 5.
  while (done < data.size() && Seconds(start) < 5) {
    std::uint8_t in[64];
    std::size_t got = 0;
    ASSERT_TRUE(port->Read(in, &got).ok());
    for (std::size_t i = 0; i < got; ++i) {
      if (in[i] == 0x13) held = saw_xoff = true;
      if (in[i] == 0x11) held = false;
    }
    std::size_t n = 0;
    if (!held) {
      ASSERT_TRUE(port->Write(std::span(data).subspan(done), &n).ok());
    }
    done += n;
    unsigned ready = 0;
    if (n == 0) {
      // While held, only input is of interest. Asking for room as well could end the wait at once,
      // and the loop would spin until the XON.
      ASSERT_TRUE(port->Wait(!held, 100, &ready).ok());
    }
  }
  EXPECT_TRUE(saw_xoff);
  EXPECT_EQ(done, data.size());
  ASSERT_TRUE(port->Close().ok());
  ASSERT_EQ(plotter.Finish(), 0);
  const std::string report = plotter.Report();
  const long long after = testsupport::JsonNumber(report, "after_xoff");
  EXPECT_GE(after, 0) << report;
  // The bytes that arrived after the XOFF are those the port had already accepted, so its bound on
  // bytes in flight limits them.
  EXPECT_LE(after, static_cast<long long>(ports::kInFlightBound)) << report;
  EXPECT_TRUE(plotter.Received() == data);
}

TEST_F(Rfc2217, ServerThatDropsTheConnection) {
  signal(SIGPIPE, SIG_DFL);  // a write into the dropped connection must not kill us
  testsupport::FakePlotter plotter(dir_.path(), "at 2000 drop");
  auto port = Connect(plotter);
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->SetLine({4000000, 8, 0, 1}).ok());
  const auto start = std::chrono::steady_clock::now();
  // At this rate 1 MiB needs about 2.6 s, so the sender is still far from done when the connection
  // drops after 2000 bytes.
  Status s = ports::WriteAll(*port, RandomBytes(1 << 20, 5), 3000);
  EXPECT_EQ(s.code(), Code::kHangUp) << s.message();
  EXPECT_LT(Seconds(start), 3.0);
  EXPECT_EQ(plotter.Finish(), 0);
}

// ---------------------------------------------------------------- TCP peers

// A one-connection TCP peer: sends `greeting`, then reads until the end (or
// resets the connection after `drop_after` bytes).
class Listener {
 public:
  explicit Listener(Bytes greeting = {}, std::size_t drop_after = SIZE_MAX) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, which makes the kernel pick a free one; getsockname then
    // reads back which. Tests running side by side thus do not compete for a fixed number.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 1);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The greeting and the limit are captured by copy because the thread outlives the
    // constructor's parameters. Listening has already begun, so a client may connect before the
    // thread reaches accept.
    thread_ = std::thread([this, greeting, drop_after] {
      pollfd p{fd_, POLLIN, 0};
      // The limits of 5 seconds here and in the read loop make the thread end by itself, so the
      // join in the destructor cannot block forever when no client comes or one stays silent.
      if (poll(&p, 1, 5000) <= 0) return;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      // MSG_NOSIGNAL matters because some tests restore the default action of SIGPIPE, and a
      // client that had already left would then end the test program.
      if (!greeting.empty()) send(c, greeting.data(), greeting.size(), MSG_NOSIGNAL);
      std::uint8_t buf[4096];
      for (;;) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 5000) <= 0) break;
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        received_.insert(received_.end(), buf, buf + n);
        if (received_.size() >= drop_after) {
          // Lingering for 0 seconds makes close send a reset instead of an orderly end. The check
          // comes after a receive, so even a drop_after of 0 waits for the first bytes.
          const linger reset{1, 0};
          setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
          break;
        }
      }
      close(c);
    });
  }
  ~Listener() {
    // Joined before the listening socket is closed, since the thread may still be using it.
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  const Bytes& Finish() {
    // Waits until the client has ended the connection, so the caller should close its port first
    // or it waits for the 5-second limit. After the join the bytes no longer change; the reference
    // lasts as long as the Listener.
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  Bytes received_;
};

TEST(SocketPrinter, BytesArriveAndRepliesAreDropped) {
  // The greeting is a reply that the test does not read. The port has to take it off the socket
  // itself: closing a TCP socket with unread input sends a reset, which could cost the printer the
  // end of the job.
  Listener printer(Bytes{'@', 'P', 'J', 'L', '\n'});
  std::unique_ptr<Port> port;
  Status s = ports::OpenHost(PortKind::kParallel, "socket://" + printer.Address(), "LPT1", &port);
  ASSERT_TRUE(s.ok()) << s.message();
  const Bytes data = RandomBytes(200 * 1024, 9);
  s = ports::WriteAll(*port, data, 3000);
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_TRUE(port->Close().ok());
  EXPECT_TRUE(printer.Finish() == data);
}

TEST(SocketPrinter, PrinterThatResetsTheConnection) {
  signal(SIGPIPE, SIG_DFL);
  Listener printer({}, 1000);
  std::unique_ptr<Port> port;
  ASSERT_TRUE(ports::OpenHost(PortKind::kParallel, "socket://" + printer.Address(), "LPT1", &port).ok());
  // 8 MiB is far more than the 1000 bytes after which the peer resets, so the writer is still busy
  // when that happens.
  Status s = ports::WriteAll(*port, RandomBytes(8 << 20, 1), 3000);
  EXPECT_EQ(s.code(), Code::kHangUp) << s.message();
}

TEST(Rfc2217Errors, RefusedAndNotATelnetServer) {
  // Nobody listens on a port just freed.
  int port_number;
  {
    Listener gone;
    port_number = std::stoi(gone.Address().substr(10));
    // Declared after the listener and so destroyed before it. That closes the connection, the
    // thread reads the end, and the join in ~Listener returns quickly instead of waiting for its
    // limit.
    std::unique_ptr<Port> probe;  // lets the listener's thread end
    ports::OpenHost(PortKind::kParallel, "socket://" + gone.Address(), "probe", &probe);
  }
  std::unique_ptr<Port> port;
  Status s = ports::OpenHost(PortKind::kSerial, "rfc2217://127.0.0.1:" + std::to_string(port_number), "COM1",
                             &port);
  EXPECT_EQ(s.code(), Code::kRefused) << s.message();
  EXPECT_NE(s.message().find("COM1"), std::string::npos);

  // A telnet server that will not do COM-PORT.
  Listener refuses(Bytes{255, 254, 44, 255, 252, 44});
  // The greeting is telnet's DONT and WONT for option 44, which is COM-PORT. The connection itself
  // works, so the result has to be kProtocol and not kRefused.
  s = ports::OpenHost(PortKind::kSerial, "rfc2217://" + refuses.Address(), "COM1", &port);
  EXPECT_EQ(s.code(), Code::kProtocol) << s.message();
  port.reset();

  // A server that hangs up at once.
  Listener hangs({}, 0);
  s = ports::OpenHost(PortKind::kSerial, "rfc2217://" + hangs.Address(), "COM1", &port);
  // The reset can be noticed at different moments of the negotiation, so the test asks for a
  // failure without fixing its code.
  EXPECT_FALSE(s.ok());
}

// ---------------------------------------------------------------- files and errors

TEST(FilePorts, FileAsLptCollectsEveryJob) {
  testsupport::TempDir dir;
  ScopedEnv lpt("DOSPC_LPT2", (dir / "printer.out").string());
  // The port is opened and closed once per job, so the second open has to append; truncating would
  // leave just "second".
  for (const char* job : {"first ", "second"}) {
    std::unique_ptr<Port> port;
    Status s = ports::Open(ports::Lpt(2), &port);
    ASSERT_TRUE(s.ok()) << s.message();
    const std::string text(job);
    ASSERT_TRUE(ports::WriteAll(*port, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 1000).ok());
    ports::PrinterStatus st;
    ASSERT_TRUE(port->Printer(&st).ok());
    // A plain file has no paper or select signals, so the call succeeds but says that the status
    // is not known.
    EXPECT_FALSE(st.known);
    ASSERT_TRUE(port->Close().ok());
  }
  EXPECT_EQ(testsupport::ReadText(dir / "printer.out"), "first second");
}

TEST(FilePorts, PrinterOutputByPortNameOrFile) {
  testsupport::TempDir dir;
  ScopedEnv lpt("DOSPC_LPT1", (dir / "lpt1.out").string());
  std::unique_ptr<Port> port;
  ASSERT_TRUE(ports::OpenPrinterOutput("lpt1", &port).ok());
  ASSERT_TRUE(ports::WriteAll(*port, Bytes{'A'}, 1000).ok());
  ASSERT_TRUE(port->Close().ok());
  EXPECT_EQ(testsupport::ReadText(dir / "lpt1.out"), "A");

  // A DOS file name: found without regard to case, appended to.
  testsupport::WriteBytes(dir / "quilrn.prn", {'x'});
  // The file on disk is in lower case and the name asked for in capitals. Its old "x" must stay in
  // front of the new byte.
  ASSERT_TRUE(ports::OpenPrinterOutput((dir / "QUILRN.PRN").string(), &port).ok());
  ASSERT_TRUE(ports::WriteAll(*port, Bytes{'y'}, 1000).ok());
  ASSERT_TRUE(port->Close().ok());
  EXPECT_EQ(testsupport::ReadText(dir / "quilrn.prn"), "xy");

  // Never through a link planted at the name.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "LANTBX.PRN");
  Status s = ports::OpenPrinterOutput((dir / "LANTBX.PRN").string(), &port);
  EXPECT_EQ(s.code(), Code::kNoDevice) << s.message();
  // The link's target does not exist. An open that followed the link while creating the file would
  // make it, so its absence shows that nothing was written through the name.
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

TEST(FilePorts, SerialPrinterAsLptTakesBytesUnchanged) {
  Pty pty;
  ScopedEnv lpt("DOSPC_LPT1", pty.slave());
  std::unique_ptr<Port> port;
  Status s = ports::Open(ports::Lpt(1), &port);
  ASSERT_TRUE(s.ok()) << s.message();
  // The port's kind comes from the name it was opened by, LPT1, and not from the terminal device
  // behind it.
  EXPECT_EQ(port->kind(), PortKind::kParallel);
  const Bytes data = {'a', '\n', 'b', '\t', 0x7F, 0xFF, '\r'};
  ASSERT_TRUE(ports::WriteAll(*port, data, 1000).ok());
  EXPECT_EQ(pty.Take(data.size(), 1000), data);  // no CR added, nothing expanded
}

TEST(PortErrors, ClearErrorsForPortsThatCannotOpen) {
  testsupport::TempDir dir;
  struct Case {
    ports::PortId id;
    std::string host;
    Code code;
  } cases[] = {
      {ports::Com(3), "/nonexistent/ttyS9", Code::kNoDevice},
      {ports::Com(1), (dir / "missing").string(), Code::kNoDevice},  // a serial port is never created
      {ports::Lpt(1), "/dev/lp-no-such-printer", Code::kNoDevice},   // nor a device
      {ports::Lpt(2), dir.path().string(), Code::kNoDevice},
      {ports::Com(4), "telnet://host:23", Code::kInvalid},
      {ports::Lpt(1), "rfc2217://127.0.0.1:1", Code::kInvalid},
      {ports::Com(2), "socket://127.0.0.1:1", Code::kInvalid},
      {ports::Com(2), "rfc2217://no-port-given", Code::kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ScopedEnv env(ports::EnvironmentVariable(c.id).c_str(), c.host);
    std::unique_ptr<Port> port;
    Status s = ports::Open(c.id, &port);
    EXPECT_EQ(s.code(), c.code) << s.message();
    EXPECT_FALSE(port);
    // rfind with position 0 looks for a match at the start alone, so the message must begin with
    // the port and its host name, as in "COM3 (/nonexistent/ttyS9)".
    EXPECT_EQ(s.message().rfind(ports::PortName(c.id) + " (" + c.host + ")", 0), 0u) << s.message();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(PortErrors, FifoWhoseReaderLeaves) {
  // With the default action a SIGPIPE ends the process, so the port must turn a write without a
  // reader into an error by itself.
  signal(SIGPIPE, SIG_DFL);
  testsupport::TempDir dir;
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::unique_ptr<Port> port;
  // No reader: the open fails instead of waiting for one.
  EXPECT_EQ(ports::OpenHost(PortKind::kParallel, fifo, "LPT1", &port).code(), Code::kNoDevice);
  // O_NONBLOCK lets the reading end open at once although there is no writer yet. It must be open
  // before the second OpenHost, which would otherwise fail as the first one did.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(ports::OpenHost(PortKind::kParallel, fifo, "LPT1", &port).ok());
  close(reader);
  Status s = ports::WriteAll(*port, Bytes(1000, 'z'), 1000);
  EXPECT_EQ(s.code(), Code::kHangUp) << s.message();
}

// ---------------------------------------------------------------- the fault port

TEST(FaultPort, FaultsAtTheNthWriteThroughOpen) {
  // Has to outlive the ports opened in this test, because it supplies what ports::Open finds for
  // LPT1.
  testsupport::FaultPorts faults;
  struct Case {
    testsupport::FaultKind kind;
    Code code;
    bool paper_out;
  } cases[] = {
      {testsupport::FaultKind::kPaperOut, Code::kIoError, true},
      {testsupport::FaultKind::kIoError, Code::kIoError, false},
      {testsupport::FaultKind::kHangUp, Code::kHangUp, false},
  };
  for (const Case& c : cases) {
    testsupport::FaultPlan& plan = faults.Plan(ports::Lpt(1));
    // The plan is kept between the rounds, so it is reset first; otherwise the bytes written in
    // one case would count towards the next.
    plan = {};
    plan.fault = c.kind;
    plan.fault_at_write = 3;
    plan.max_write = 10;  // short writes: WriteAll carries on
    std::unique_ptr<Port> port;
    ASSERT_TRUE(ports::OpenPrinterOutput("LPT1", &port).ok());
    Status s = ports::WriteAll(*port, Bytes(100, 'q'), 1000);
    EXPECT_EQ(s.code(), c.code) << s.message();
    // With at most 10 bytes taken per write and the third write failing, the first two have
    // delivered 20 of the 100. WriteAll must neither repeat them nor carry on after the fault.
    EXPECT_EQ(plan.written.size(), 20u);
    ports::PrinterStatus st;
    // After a hang-up there is no device left to ask, so the printer status is checked for the
    // other two faults.
    if (c.kind != testsupport::FaultKind::kHangUp) {
      ASSERT_TRUE(port->Printer(&st).ok());
      EXPECT_EQ(st.paper_out, c.paper_out);
    }
  }
  std::unique_ptr<Port> port;
  EXPECT_EQ(ports::Open(ports::Com(1), &port).code(), Code::kNoDevice);  // no plan for COM1
}

TEST(FaultPort, WriteAllHoldsOnXoffAndTimesOut) {
  testsupport::FaultPorts faults;
  testsupport::FaultPlan& plan = faults.Plan(ports::Com(1));
  // The XOFF comes second, behind an ordinary byte, so WriteAll has to look through everything
  // received. It is there before the first write, which is why nothing at all may be written.
  plan.incoming = {'x', 0x13};
  plan.real_waits = true;
  std::unique_ptr<Port> port;
  ASSERT_TRUE(ports::Open(ports::Com(1), &port).ok());
  Status s = ports::WriteAll(*port, Bytes(10, 'a'), 100);
  EXPECT_EQ(s.code(), Code::kTimeout) << s.message();
  EXPECT_TRUE(plan.written.empty());
  // With the XON waiting, the same port has to send again, and the ten bytes go out in full.
  plan.incoming = {0x11};
  EXPECT_TRUE(ports::WriteAll(*port, Bytes(10, 'a'), 100).ok());
  EXPECT_EQ(plan.written.size(), 10u);
}

}  // namespace

// ---------------------------------------------------------------- ser2net

// ser2net (a real network serial server) in front of a pseudo-terminal.
class Ser2net : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves the test body out, but TearDown still runs, with pid_ at its initial
    // -1.
    if (access("/usr/sbin/ser2net", X_OK) != 0) GTEST_SKIP() << "ser2net is not installed";
    ASSERT_FALSE(pty_.slave().empty());
    {
      // The probe connection lets the listener's thread finish at once, and the end of the block
      // frees the port number before ser2net is told to use it.
      Listener probe;  // a free port, given up for ser2net
      address_ = probe.Address();
      std::unique_ptr<Port> p;
      ports::OpenHost(PortKind::kParallel, "socket://" + address_, "probe", &p);
    }
    const std::string config = (dir_ / "ser2net.yaml").string();
    const std::string port_number = address_.substr(address_.find(':') + 1);
    // The device starts at 9600 baud with 1 stop bit. The test asks for different values, so
    // finding them on the terminal proves that the request got through.
    const std::string text = "connection: &plotter\n  accepter: telnet(rfc2217),tcp,127.0.0.1," + port_number +
                             "\n  connector: serialdev," + pty_.slave() + ",9600n81,local\n";
    testsupport::WriteBytes(config, Bytes(text.begin(), text.end()));
    // -n keeps ser2net from detaching, so pid_ remains the server itself and TearDown can stop it.
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/sbin/ser2net", "ser2net", "-n", "-P", (dir_ / "pid").c_str(), "-c", config.c_str(),
            static_cast<char*>(nullptr));
      // Reached when exec fails. _exit ends the child without running the exit handlers and
      // buffered output it inherited from the test program.
      _exit(127);
    }
    // Ready once it accepts connections.
    const auto start = std::chrono::steady_clock::now();
    while (Seconds(start) < 5) {
      // A new socket for each try, since one whose connect has failed cannot be relied on for
      // another. If 5 seconds pass without success, the loop just ends and the test's own OpenHost
      // reports the failure.
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port_number)));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(fd);
      if (up) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The trial connection has just been closed; the pause gives ser2net time to let go of it
    // before the test connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  void TearDown() override {
    // The check is essential: kill with -1 would signal every process the user may signal. waitpid
    // then reaps the server, so the port and the terminal are free before the members are
    // destroyed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  testsupport::TempDir dir_;
  Pty pty_;
  std::string address_;
  pid_t pid_ = -1;
};

TEST_F(Ser2net, SettingsAndBytesBothWays) {
  std::unique_ptr<Port> port;
  Status s = ports::OpenHost(PortKind::kSerial, "rfc2217://" + address_, "COM1", &port);
  ASSERT_TRUE(s.ok()) << s.message();
  s = port->SetLine({115200, 8, 0, 2});
  ASSERT_TRUE(s.ok()) << s.message();
  termios t{};
  // Read right after SetLine returns, without a pause: success has to mean that the far end has
  // applied the settings, not merely that they were sent.
  const int fd = open(pty_.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&t), B115200);
  EXPECT_TRUE(t.c_cflag & CSTOPB);

  Bytes data = RandomBytes(8 * 1024, 21);
  // Puts at least 1639 bytes of 0xFF into the block, each doubled on the wire and undoubled by
  // ser2net, an implementation independent of the fake plotter.
  for (std::size_t i = 0; i < data.size(); i += 5) data[i] = 0xFF;
  Bytes got;
  std::thread reader([&] { got = pty_.Take(data.size(), 10000); });
  s = ports::WriteAll(*port, data, 5000);
  reader.join();
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_TRUE(got == data) << got.size();

  // The reply starts and ends with IAC and contains an XOFF, so the receiving side has to undo
  // ser2net's doubling and still pass the XOFF on as data.
  const Bytes reply = {0xFF, 0x13, 'o', 'k', 0xFF};
  ASSERT_EQ(write(pty_.master(), reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  EXPECT_EQ(ReadFor(*port, reply.size(), 2000), reply);
  EXPECT_TRUE(port->Close().ok());
}
