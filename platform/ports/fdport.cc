// Plain files and devices that only take bytes (/dev/null, a FIFO): the
// output is written as it comes, a file appended to.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/ports/internal.h"

namespace ports::internal {

namespace {

class FdPort final : public Port {
 public:
  FdPort(PortKind kind, int fd, std::string label) : kind_(kind), fd_(fd), label_(std::move(label)) {}
  ~FdPort() override {
    if (fd_ >= 0) close(fd_);
  }

  PortKind kind() const override { return kind_; }
  std::string label() const override { return label_; }
  Status SetLine(const LineSettings&) override { return fd_ < 0 ? Closed() : Status{}; }

  Status Write(std::span<const std::uint8_t> data, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return Closed();
    if (data.empty()) return {};
    for (;;) {
      const ssize_t r = WriteNoSigpipe(data);
      if (r >= 0) {
        *written = static_cast<std::size_t>(r);
        return {};
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      if (errno == EPIPE) return Fail(Code::kHangUp, label_, "the reader went away");
      return Status(Code::kIoError, ErrnoStatus(label_, "write", errno).message());
    }
  }

  Status Read(std::span<std::uint8_t>, std::size_t* got) override {
    *got = 0;
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Wait(bool want_write, int timeout_ms, unsigned* ready) override {
    *ready = 0;
    if (fd_ < 0) return Closed();
    if (!want_write) {
      SleepMs(timeout_ms);
      return {};
    }
    const int r = PollOne(fd_, POLLOUT, timeout_ms);
    if (r < 0) return ErrnoStatus(label_, "poll", errno);
    if (r & POLLERR) return Fail(Code::kHangUp, label_, "the reader went away");
    if (r & POLLOUT) *ready = kWritable;
    return {};
  }

  Status Lines(ModemLines* lines) override {
    *lines = ModemLines{};
    return fd_ < 0 ? Closed() : Status{};
  }
  Status Printer(PrinterStatus* status) override {
    *status = PrinterStatus{};
    return fd_ < 0 ? Closed() : Status{};
  }
  Status Drain(int) override { return fd_ < 0 ? Closed() : Status{}; }

  Status Close(int) override {
    if (fd_ < 0) return Closed();
    const int fd = std::exchange(fd_, -1);
    // Where a file system reports write errors only at the close.
    if (close(fd) != 0) return Status(Code::kIoError, ErrnoStatus(label_, "close", errno).message());
    return {};
  }

 private:
  // A FIFO whose reader went away raises SIGPIPE on write: block it for the
  // call and take a pending one back, so that the caller sees EPIPE only.
  ssize_t WriteNoSigpipe(std::span<const std::uint8_t> data) {
    sigset_t pipe_set, old;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
    const ssize_t r = write(fd_, data.data(), data.size());
    const int err = errno;
    if (r < 0 && err == EPIPE) {
      const timespec zero{};
      sigtimedwait(&pipe_set, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return r;
  }

  Status Closed() const { return Fail(Code::kIoError, label_, "the port is closed"); }

  PortKind kind_;
  int fd_;
  std::string label_;
};

}  // namespace

std::unique_ptr<Port> MakeFdPort(PortKind kind, int fd, std::string label) {
  return std::make_unique<FdPort>(kind, fd, std::move(label));
}

}  // namespace ports::internal
