// Errors, bounded polls, the line model and TCP connections.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>

#include "platform/ports/internal.h"

namespace ports::internal {

Status ErrnoStatus(const std::string& label, std::string_view what, int err) {
  Code code = Code::kIoError;
  switch (err) {
    case EIO:
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case ESHUTDOWN:
    case ENODEV:
    case ENXIO:
    case ETIMEDOUT:
      code = Code::kHangUp;
      break;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
      code = Code::kRefused;
      break;
    case ENOENT:
    case EACCES:
    case EPERM:
    case EBUSY:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
      code = Code::kNoDevice;
      break;
    default:
      break;
  }
  return Status(code, label + ": " + std::string(what) + ": " + std::strerror(err));
}

Status Fail(Code code, const std::string& label, std::string_view what) {
  return Status(code, label + ": " + std::string(what));
}

std::int64_t NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int PollOne(int fd, short events, int timeout_ms) {
  return PollOneUs(fd, events, std::int64_t{std::max(timeout_ms, 0)} * 1000);
}

int PollOneUs(int fd, short events, std::int64_t timeout_us) {
  const std::int64_t end = NowUs() + std::max<std::int64_t>(timeout_us, 0);
  for (;;) {
    pollfd p{fd, events, 0};
    const std::int64_t left_us = std::max<std::int64_t>(end - NowUs(), 0);
    const timespec left{static_cast<time_t>(left_us / 1000000), static_cast<long>(left_us % 1000000) * 1000};
    const int n = ppoll(&p, 1, &left, nullptr);
    if (n >= 0) return n == 0 ? 0 : p.revents;
    if (errno != EINTR) return -1;
  }
}

void SleepMs(int ms) {
  const std::int64_t end = NowUs() + std::int64_t{std::max(ms, 0)} * 1000;
  for (std::int64_t left = end - NowUs(); left > 0; left = end - NowUs())
    poll(nullptr, 0, static_cast<int>((left + 999) / 1000));
}

void LineModel::Advance() {
  const std::int64_t now = NowUs();
  if (rate_ <= 0) {
    pending_ = 0;
  } else if (at_us_ != 0) {
    pending_ = std::max(0.0, pending_ - rate_ * static_cast<double>(now - at_us_) / 1e6);
  }
  at_us_ = now;
}

void LineModel::Add(std::size_t n) {
  Advance();
  if (rate_ > 0) pending_ += static_cast<double>(n);
}

std::size_t LineModel::Pending() {
  Advance();
  return static_cast<std::size_t>(std::ceil(pending_));
}

int LineModel::MsUntil(std::size_t target) {
  Advance();
  if (rate_ <= 0 || pending_ <= static_cast<double>(target)) return 1;
  const double ms = (pending_ - static_cast<double>(target)) * 1000.0 / rate_;
  return std::clamp(static_cast<int>(std::ceil(ms)), 1, 1000);
}

std::int64_t LineModel::UsUntil(std::size_t target) {
  Advance();
  if (rate_ <= 0 || pending_ <= static_cast<double>(target)) return 100;
  const double us = (pending_ - static_cast<double>(target)) * 1e6 / rate_;
  return std::clamp(static_cast<std::int64_t>(std::ceil(us)), std::int64_t{100}, std::int64_t{1000000});
}

double LineBytesPerSecond(const LineSettings& line) {
  const int bits = 1 + line.data_bits + (line.parity != 0 ? 1 : 0) + line.stop_bits;
  return static_cast<double>(line.baud_rate) / bits;
}

Status CheckLine(const std::string& label, const LineSettings& line) {
  if (line.baud_rate <= 0) return Fail(Code::kInvalid, label, "baud rate " + std::to_string(line.baud_rate));
  if (line.data_bits < 5 || line.data_bits > 8)
    return Fail(Code::kInvalid, label, std::to_string(line.data_bits) + " data bits");
  if (line.parity != 0 && line.parity != 1 && line.parity != 3 && line.parity != 5 && line.parity != 7)
    return Fail(Code::kInvalid, label, "parity code " + std::to_string(line.parity));
  if (line.stop_bits != 1 && line.stop_bits != 2)
    return Fail(Code::kInvalid, label, std::to_string(line.stop_bits) + " stop bits");
  return {};
}

bool SplitHostPort(std::string_view text, std::string* host, std::string* port) {
  std::size_t colon;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    *host = std::string(text.substr(1, close - 1));
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    *host = std::string(text.substr(0, colon));
  }
  *port = std::string(text.substr(colon + 1));
  if (host->empty() || port->empty()) return false;
  return std::all_of(port->begin(), port->end(), [](char c) { return c >= '0' && c <= '9'; });
}

Status ConnectTcp(const std::string& label, std::string_view host_port, int timeout_ms, int* out_fd) {
  std::string host, port;
  if (!SplitHostPort(host_port, &host, &port))
    return Fail(Code::kInvalid, label, "expected HOST:PORT, got \"" + std::string(host_port) + "\"");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
    return Fail(Code::kRefused, label, "cannot resolve " + host + ": " + gai_strerror(rc));
  Status last = Fail(Code::kRefused, label, "no address for " + host);
  const std::int64_t end = NowUs() + std::int64_t{timeout_ms} * 1000;
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last = ErrnoStatus(label, "socket", errno);
      continue;
    }
    int err = 0;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      err = errno;
      if (err == EINPROGRESS) {
        const int left_ms = static_cast<int>(std::max<std::int64_t>(0, (end - NowUs()) / 1000));
        const int r = PollOne(fd, POLLOUT, left_ms);
        if (r == 0) {
          err = ETIMEDOUT;
        } else {
          socklen_t len = sizeof err;
          if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        }
      }
    }
    if (err == 0) {
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      freeaddrinfo(found);
      *out_fd = fd;
      return {};
    }
    close(fd);
    last = Status(Code::kRefused, label + ": connect to " + std::string(host_port) + ": " + std::strerror(err));
  }
  freeaddrinfo(found);
  return last;
}

void LingerClose(int fd, int linger_ms, const std::function<void(const char*, std::size_t)>& on_data) {
  shutdown(fd, SHUT_WR);
  const std::int64_t end = NowUs() + std::int64_t{std::max(linger_ms, 0)} * 1000;
  char buf[4096];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (on_data) on_data(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) break;  // the peer closed: everything sent was taken
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    const std::int64_t left = end - NowUs();
    if (left <= 0) break;
    if (PollOne(fd, POLLIN, static_cast<int>((left + 999) / 1000)) < 0) break;
  }
  close(fd);
}

}  // namespace ports::internal
