// Parallel printers: a printer device (/dev/lp*, /dev/usb/lp*) and raw TCP
// printing (socket://HOST:PORT).
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/ports/internal.h"

namespace ports::internal {

namespace {

// What Write() does while the printer does not take bytes: /dev/lp has no
// poll(), so a busy printer is asked again after this pause.
constexpr int kBusyRetryMs = 10;

// Owns the descriptor until Close() or the destructor closes it; fd_ is -1 from then on and the
// operations report a closed port. Write() leaves its outcome in busy_, and Wait() uses that to
// decide whether to pause before the next attempt.
class LpPort final : public Port {
 public:
  LpPort(int fd, std::string label) : fd_(fd), label_(std::move(label)) {
    // An error (paper out, offline) fails the write at once instead of the
    // driver retrying for ever.
    ioctl(fd_, LPABORT, 1);
  }
  ~LpPort() override {
    if (fd_ >= 0) close(fd_);
  }

  PortKind kind() const override { return PortKind::kParallel; }
  std::string label() const override { return label_; }
  Status SetLine(const LineSettings&) override { return fd_ < 0 ? Closed() : Status{}; }

  Status Write(std::span<const std::uint8_t> data, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return Closed();
    if (data.empty()) return {};
    for (;;) {
      const ssize_t r = write(fd_, data.data(), data.size());
      if (r >= 0) {
        *written = static_cast<std::size_t>(r);
        // Taking zero bytes counts as busy just like EAGAIN, so the next Wait() does not report
        // ready straight away.
        busy_ = r == 0;
        return {};
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        busy_ = true;
        return {};
      }
      // Printer() issues an ioctl that can overwrite errno, so the write error is saved first. If
      // the driver gives no status, st keeps its defaults and the saved error alone decides.
      const int err = errno;
      PrinterStatus st;
      Printer(&st);
      if (err == ENOSPC || st.paper_out) return Fail(Code::kIoError, label_, "the printer is out of paper");
      return ErrnoStatus(label_, "write", err);
    }
  }

  Status Read(std::span<std::uint8_t>, std::size_t* got) override {
    *got = 0;
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Wait(bool want_write, int timeout_ms, unsigned* ready) override {
    *ready = 0;
    if (fd_ < 0) return Closed();
    // A printer port never becomes readable, so there is nothing to wake for and the whole timeout
    // is slept.
    if (!want_write) {
      SleepMs(timeout_ms);
      return {};
    }
    // Unless the last write was refused, the port is reported writable without asking; Write()
    // then finds out whether that holds.
    if (busy_) {
      // The time spent in poll() shows whether it really waited. A return within 1000 us leads to
      // a pause of at most kBusyRetryMs, or of timeout_ms when that is shorter.
      const std::int64_t start = NowUs();
      const int r = PollOne(fd_, POLLOUT, timeout_ms);
      if (r < 0) return ErrnoStatus(label_, "poll", errno);
      if (r & (POLLERR | POLLHUP | POLLNVAL)) return Fail(Code::kHangUp, label_, "the device failed");
      if (r == 0) return {};
      // A driver with poll() (usblp) woke us when ready; /dev/lp reports
      // ready at once, and a pause keeps its retries slow.
      if (NowUs() - start < 1000) SleepMs(std::min(timeout_ms, kBusyRetryMs));
    }
    *ready = kWritable;
    return {};
  }

  Status Lines(ModemLines* lines) override {
    *lines = ModemLines{};
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Printer(PrinterStatus* status) override {
    *status = PrinterStatus{};
    if (fd_ < 0) return Closed();
    int s = 0;
    // A driver without this ioctl is no failure: known stays false.
    if (ioctl(fd_, LPGETSTATUS, &s) != 0) return {};
    // The status byte of the port: busy, error and select are active low or
    // high as the wires are.
    status->known = true;
    status->paper_out = s & LP_POUTPA;
    // LP_PBUSY set means ready, and LP_PERRORP and LP_PSELECD set mean no fault and selected, so
    // these are inverted while paper out is taken as it is. A status of 0 thus reads as busy with
    // an error, but not out of paper.
    status->busy = !(s & LP_PBUSY);
    status->error = !(s & LP_PERRORP) || !(s & LP_PSELECD);
    return {};
  }

  // No bytes are buffered in this class: what Write() counted is already with the driver, so there
  // is nothing to wait for.
  Status Drain(int) override { return fd_ < 0 ? Closed() : Status{}; }

  Status Close(int) override {
    if (fd_ < 0) return Closed();
    // fd_ is given up before close(), so even a failing close is not repeated by the destructor on
    // a number the system may have reused.
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return ErrnoStatus(label_, "close", errno);
    return {};
  }

 private:
  Status Closed() const { return Fail(Code::kIoError, label_, "the port is closed"); }

  int fd_;
  std::string label_;
  bool busy_ = false;
};

// Raw TCP printing: the bytes go to the socket unchanged; anything the
// printer sends back is read and dropped.
class SocketPort final : public Port {
 public:
  SocketPort(int fd, std::string label) : fd_(fd), label_(std::move(label)) {}
  ~SocketPort() override {
    if (fd_ >= 0) close(fd_);
  }

  PortKind kind() const override { return PortKind::kParallel; }
  std::string label() const override { return label_; }
  Status SetLine(const LineSettings&) override { return fd_ < 0 ? Closed() : Status{}; }

  Status Write(std::span<const std::uint8_t> data, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return Closed();
    // Done before the test for empty data, so even an empty write notices that the printer has
    // closed the connection.
    if (Status s = Discard(); !s.ok()) return s;
    if (data.empty()) return {};
    for (;;) {
      // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would end
      // the process.
      const ssize_t r = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r >= 0) {
        *written = static_cast<std::size_t>(r);
        return {};
      }
      if (errno == EINTR) continue;
      // A full socket buffer is success with *written at 0; the caller is expected to Wait() and
      // try again.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      return ErrnoStatus(label_, "send", errno);
    }
  }

  Status Read(std::span<std::uint8_t>, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return Closed();
    // No bytes are ever handed out, but reading still empties the socket and reports a closed
    // connection.
    return Discard();
  }

  Status Wait(bool want_write, int timeout_ms, unsigned* ready) override {
    *ready = 0;
    if (fd_ < 0) return Closed();
    // A fixed end time keeps repeated wakeups from stretching the wait.
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      // Rounded up, so 1500 us left becomes 2 ms and a last fraction of a millisecond does not
      // turn into a spin of zero-timeout polls.
      const int left = static_cast<int>(std::max<std::int64_t>(0, (end - NowUs() + 999) / 1000));
      // POLLIN is requested even when only writing matters, because replies and the printer's
      // close both show up there.
      const int r = PollOne(fd_, static_cast<short>(POLLIN | (want_write ? POLLOUT : 0)), left);
      if (r < 0) return ErrnoStatus(label_, "poll", errno);
      if (r & POLLIN) {
        // Handled before the error bits, so that the more exact result of recv() is reported when
        // there is one.
        if (Status s = Discard(); !s.ok()) return s;
      }
      if (r & (POLLERR | POLLNVAL)) return Fail(Code::kHangUp, label_, "the connection failed");
      if (r & POLLHUP) return Fail(Code::kHangUp, label_, "the printer closed the connection");
      if (r & POLLOUT) *ready |= kWritable;
      // A wakeup that only brought replies goes round again for the time left.
      if (*ready || NowUs() >= end) return {};
    }
  }

  Status Lines(ModemLines* lines) override {
    *lines = ModemLines{};
    return fd_ < 0 ? Closed() : Status{};
  }
  Status Printer(PrinterStatus* status) override {
    *status = PrinterStatus{};
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Drain(int timeout_ms) override {
    if (fd_ < 0) return Closed();
    // Sent bytes the printer has not acknowledged yet.
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      int unacked = 0;
      // For a TCP socket TIOCOUTQ includes data sent but not yet acknowledged. A failing ioctl is
      // treated as an empty queue.
      if (ioctl(fd_, TIOCOUTQ, &unacked) != 0 || unacked <= 0) return {};
      if (NowUs() >= end) return Fail(Code::kTimeout, label_, std::to_string(unacked) + " bytes not taken");
      // If the printer closes meanwhile, this ends the wait with kHangUp instead of letting it run
      // to the timeout.
      if (Status s = Discard(); !s.ok()) return s;
      // poll() can signal room in the queue but not that it is empty, hence the periodic check.
      SleepMs(5);
    }
  }

  Status Close(int linger_ms) override {
    if (fd_ < 0) return Closed();
    const int fd = std::exchange(fd_, -1);
    LingerClose(fd, linger_ms, nullptr);
    return {};
  }

 private:
  Status Closed() const { return Fail(Code::kIoError, label_, "the port is closed"); }

  Status Discard() {
    char buf[1024];
    for (;;) {
      const ssize_t r = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      // Reads until the socket is empty; a single recv() could leave replies behind.
      if (r > 0) continue;
      if (r == 0) return Fail(Code::kHangUp, label_, "the printer closed the connection");
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      return ErrnoStatus(label_, "recv", errno);
    }
  }

  int fd_;
  std::string label_;
};

}  // namespace

std::unique_ptr<Port> MakeLpPort(int fd, std::string label) { return std::make_unique<LpPort>(fd, std::move(label)); }
std::unique_ptr<Port> MakeSocketPort(int fd, std::string label) {
  return std::make_unique<SocketPort>(fd, std::move(label));
}

}  // namespace ports::internal
