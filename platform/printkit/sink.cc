// Where the kit's output goes: the ports' host devices, or a file.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/dos/dosfs.h"
#include "platform/ports/ports.h"
#include "platform/printkit/printkit.h"

namespace printkit {
namespace {

// A printer that takes nothing for this long has gone away.
constexpr int kStallMs = 10000;
constexpr int kPollMs = 50;

// The host device of LPT1..LPT2 / COM1..COM4, written without blocking so
// that a stalled printer ends the dump instead of hanging it.
class DeviceSink : public Sink {
 public:
  explicit DeviceSink(int fd) : fd_(fd) {}
  ~DeviceSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    int stalled = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        stalled = 0;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;  // EPIPE, ENOSPC, EIO...
      pollfd p{fd_, POLLOUT, 0};
      const int r = ::poll(&p, 1, kPollMs);
      if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
      if (r <= 0 && (stalled += kPollMs) >= kStallMs) return false;
    }
    return true;
  }
  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The print-to-file target: replaced whole when the dump is complete.
class FileSink : public Sink {
 public:
  explicit FileSink(const std::string& name) : file_(name, "PRINTKIT.$$$") {}
  bool ok() const { return file_.ok(); }
  bool Write(std::span<const std::uint8_t> bytes) override {
    return !abandoned_ && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  }
  bool Close() override {
    if (abandoned_) return false;
    return file_.Commit();
  }
  void Abandon() override {
    abandoned_ = true;
    file_.Abandon();
  }

 private:
  dos::ReplaceFile file_;
  bool abandoned_ = false;
};

std::unique_ptr<Sink> Open_default(const std::string& port) {
  if (const auto id = ports::ParsePortName(port)) {
    // A vanished reader (a pipe, a socket) gives EPIPE, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string host = ports::HostName(*id);
    const bool device = host.rfind("/dev/", 0) == 0;
    const int fd = ::open(host.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (device ? 0 : O_CREAT | O_APPEND),
                          0644);
    if (fd < 0) return nullptr;
    return std::make_unique<DeviceSink>(fd);
  }
  auto file = std::make_unique<FileSink>(port);
  if (!file->ok()) return nullptr;
  return file;
}

SinkOpener g_opener = nullptr;

}  // namespace

std::unique_ptr<Sink> Open_sink(const std::string& port) { return g_opener ? g_opener(port) : Open_default(port); }

void Set_sink_opener(SinkOpener opener) { g_opener = opener; }

}  // namespace printkit
