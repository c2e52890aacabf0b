// A serial line on a tty device: a UART, a USB adapter, a pseudo-terminal.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/ports/internal.h"

namespace ports::internal {

namespace {

struct Speed {
  std::int32_t baud;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool SpeedCode(std::int32_t baud, speed_t* code) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) {
      *code = s.code;
      return true;
    }
  return false;
}

std::int32_t SpeedBaud(speed_t code) {
  for (const Speed& s : kSpeeds)
    if (s.code == code) return s.baud;
  return 0;
}

// Unix98 pseudo-terminal slaves have majors 136-143.
constexpr unsigned kPtySlaveMajor = 136;

class TtyPort final : public Port {
 public:
  TtyPort(int fd, std::string label) : fd_(fd), label_(std::move(label)) {
    struct stat st {};
    is_pty_ = fstat(fd_, &st) == 0 && major(st.st_rdev) >= kPtySlaveMajor && major(st.st_rdev) < kPtySlaveMajor + 8;
    // The line as the device had it, raw: bytes pass unchanged both ways and
    // XON/XOFF reach the program as data. It stays so after the close (as
    // the PC's controller kept its set-up), so that nothing echoes back what
    // the peer sends between transfers.
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &t);
    const int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &bits);
    LineSettings line;
    line.baud_rate = SpeedBaud(cfgetospeed(&t));
    line.data_bits = 8;
    line.parity = 0;
    model_.SetRate(line.baud_rate > 0 ? LineBytesPerSecond(line) : 0);
  }
  ~TtyPort() override {
    if (fd_ >= 0) {
      tcflush(fd_, TCOFLUSH);
      close(fd_);
    }
  }

  PortKind kind() const override { return PortKind::kSerial; }
  std::string label() const override { return label_; }

  Status SetLine(const LineSettings& line) override {
    if (fd_ < 0) return Closed();
    if (Status s = CheckLine(label_, line); !s.ok()) return s;
    speed_t speed;
    if (!SpeedCode(line.baud_rate, &speed))
      return Fail(Code::kInvalid, label_, "the device takes no speed of " + std::to_string(line.baud_rate) + " baud");
    termios t;
    if (tcgetattr(fd_, &t) != 0) return ErrnoStatus(label_, "tcgetattr", errno);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    static constexpr tcflag_t kSize[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSize[line.data_bits - 5];
    // Parity codes are the UART's line-control bits 3-5: odd, even, and the
    // stick (mark/space) bit.
    if (line.parity & 1) t.c_cflag |= PARENB;
    if (line.parity == 1 || line.parity == 5) t.c_cflag |= PARODD;
    if (line.parity & 4) t.c_cflag |= CMSPAR;
    if (line.stop_bits == 2) t.c_cflag |= CSTOPB;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return ErrnoStatus(label_, "tcsetattr", errno);
    termios back;
    if (tcgetattr(fd_, &back) != 0) return ErrnoStatus(label_, "tcgetattr", errno);
    // A pseudo-terminal always reads back 8 data bits without parity (the
    // kernel's pty driver sets them); only its speed and stop bits stick.
    const bool framing_kept =
        is_pty_ || ((back.c_cflag & CSIZE) == kSize[line.data_bits - 5] && ((back.c_cflag & PARENB) != 0) == ((line.parity & 1) != 0));
    if (cfgetospeed(&back) != speed || !framing_kept)
      return Fail(Code::kInvalid, label_, "the device did not take " + std::to_string(line.baud_rate) + " baud, " +
                                              std::to_string(line.data_bits) + " data bits");
    model_.SetRate(LineBytesPerSecond(line));
    return {};
  }

  Status Write(std::span<const std::uint8_t> data, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return Closed();
    const std::size_t room = Room();
    const std::size_t n = std::min(room, data.size());
    if (n == 0) return {};
    for (;;) {
      const ssize_t r = write(fd_, data.data(), n);
      if (r >= 0) {
        *written = static_cast<std::size_t>(r);
        model_.Add(*written);
        return {};
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      return ErrnoStatus(label_, "write", errno);
    }
  }

  Status Read(std::span<std::uint8_t> buffer, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return Closed();
    if (buffer.empty()) return {};
    for (;;) {
      const ssize_t r = read(fd_, buffer.data(), buffer.size());
      if (r > 0) {
        *got = static_cast<std::size_t>(r);
        return {};
      }
      if (r == 0) return Fail(Code::kHangUp, label_, "the line hung up");
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      return ErrnoStatus(label_, "read", errno);
    }
  }

  Status Wait(bool want_write, int timeout_ms, unsigned* ready) override {
    *ready = 0;
    if (fd_ < 0) return Closed();
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      short events = POLLIN;
      std::int64_t wait_us = std::max<std::int64_t>(0, end - NowUs());
      // Room for half the bound, so that a sender wakes to write a useful
      // step rather than a byte at a time.
      const bool room = want_write && Room() >= kInFlightBound / 2;
      if (room) {
        events |= POLLOUT;  // the device's own buffer has the last word
      } else if (want_write) {
        // Nothing tells when the queue shrinks: sleep until half of the
        // bound should have left the line.
        wait_us = std::min(wait_us, DrainedUs(kInFlightBound / 2));
      }
      const int r = PollOneUs(fd_, events, wait_us);
      if (r < 0) return ErrnoStatus(label_, "poll", errno);
      if (r & (POLLERR | POLLNVAL)) return Fail(Code::kHangUp, label_, "the device failed");
      if (r & POLLIN) *ready |= kReadable;
      if ((r & POLLHUP) && !(r & POLLIN)) return Fail(Code::kHangUp, label_, "the line hung up");
      if (want_write && (room ? (r & POLLOUT) != 0 : Room() >= kInFlightBound / 2)) *ready |= kWritable;
      if (*ready || NowUs() >= end) return {};
    }
  }

  Status Lines(ModemLines* lines) override {
    *lines = ModemLines{};
    if (fd_ < 0) return Closed();
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) {
      // A pseudo-terminal has no modem lines: they read as high.
      if (errno == ENOTTY || errno == EINVAL) return {};
      return ErrnoStatus(label_, "TIOCMGET", errno);
    }
    lines->cts = bits & TIOCM_CTS;
    lines->dsr = bits & TIOCM_DSR;
    lines->dcd = bits & TIOCM_CD;
    return {};
  }

  Status Printer(PrinterStatus* status) override {
    *status = PrinterStatus{};
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Drain(int timeout_ms) override {
    if (fd_ < 0) return Closed();
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      const std::size_t pending = Pending();
      if (pending == 0) return {};
      const std::int64_t left = end - NowUs();
      if (left <= 0) return Fail(Code::kTimeout, label_, std::to_string(pending) + " bytes not sent");
      if (PollOneUs(fd_, 0, std::min(DrainedUs(0), left)) < 0) return ErrnoStatus(label_, "poll", errno);
    }
  }

  Status Close(int linger_ms) override {
    if (fd_ < 0) return Closed();
    Status s = Drain(linger_ms);
    // Bytes a stalled device never took are dropped, so that close() does
    // not wait for them.
    if (!s.ok()) tcflush(fd_, TCOFLUSH);
    if (close(fd_) != 0 && s.ok()) s = ErrnoStatus(label_, "close", errno);
    fd_ = -1;
    return s;
  }

 private:
  Status Closed() const { return Fail(Code::kIoError, label_, "the port is closed"); }

  std::size_t KernelQueue() const {
    int q = 0;
    if (ioctl(fd_, TIOCOUTQ, &q) != 0 || q < 0) return 0;
    return static_cast<std::size_t>(q);
  }

  // Bytes written and not yet on the line: what the driver reports, or, as a
  // pseudo-terminal's TIOCOUTQ reads 0, what the line speed lets through.
  std::size_t Pending() { return std::max(KernelQueue(), model_.Pending()); }
  std::size_t Room() {
    const std::size_t p = Pending();
    return p >= kInFlightBound ? 0 : kInFlightBound - p;
  }
  // Microseconds until no more than `target` bytes should be pending.
  std::int64_t DrainedUs(std::size_t target) {
    const std::size_t q = KernelQueue();
    if (q > target && model_.rate() > 0) {
      const double us = static_cast<double>(q - target) * 1e6 / model_.rate();
      return std::clamp(static_cast<std::int64_t>(us) + 100, std::int64_t{100}, std::int64_t{1000000});
    }
    return model_.UsUntil(target);
  }

  int fd_;
  std::string label_;
  bool is_pty_ = false;
  LineModel model_;
};

}  // namespace

std::unique_ptr<Port> MakeTtyPort(int fd, std::string label) {
  return std::make_unique<TtyPort>(fd, std::move(label));
}

}  // namespace ports::internal
