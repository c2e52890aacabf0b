// Pieces the port kinds share: errors from errno, bounded polls, the line
// model that estimates what is still on its way, TCP connections.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ports/ports.h"

namespace ports::internal {

// "LABEL: what: strerror", with the code that fits errno (a vanished device
// or peer is kHangUp, a failed open kNoDevice).
Status ErrnoStatus(const std::string& label, std::string_view what, int err);
Status Fail(Code code, const std::string& label, std::string_view what);

std::int64_t NowUs();

// poll() on one descriptor, restarted after signals with the time left.
// Returns the revents (0 on timeout) or -1 with errno set.
int PollOne(int fd, short events, int timeout_ms);
// The same with a timeout in microseconds, for waits shorter than the
// millisecond a fast line takes to carry the in-flight bound.
int PollOneUs(int fd, short events, std::int64_t timeout_us);
void SleepMs(int ms);

// Bytes written to a line that drains at a known rate and have not yet left
// it, for links that cannot report their queue. A rate of 0 drains at once.
class LineModel {
 public:
  void SetRate(double bytes_per_s) { rate_ = bytes_per_s; }
  double rate() const { return rate_; }
  void Add(std::size_t n);
  std::size_t Pending();
  // Milliseconds (at least 1) until no more than `target` bytes are pending.
  int MsUntil(std::size_t target);
  // Microseconds (at least 100, at most a second) until then.
  std::int64_t UsUntil(std::size_t target);

 private:
  void Advance();
  double rate_ = 0;
  double pending_ = 0;
  std::int64_t at_us_ = 0;
};

// Line speed in bytes per second for the framing: start bit, data bits,
// parity bit, stop bits.
double LineBytesPerSecond(const LineSettings& line);
// Settings a line can take: 5-8 data bits, parity 0/1/3/5/7, 1 or 2 stop bits,
// a positive speed; kInvalid otherwise.
Status CheckLine(const std::string& label, const LineSettings& line);

// "HOST:PORT" (HOST may be "[v6]").
bool SplitHostPort(std::string_view text, std::string* host, std::string* port);
// A non-blocking TCP connection, within timeout_ms. kRefused when nobody
// listens or the host cannot be reached or resolved.
Status ConnectTcp(const std::string& label, std::string_view host_port, int timeout_ms, int* fd);
// Shuts the write side down, then reads (handing what arrives to on_data)
// until the peer closes or linger_ms passes, and closes `fd`: closing with
// unread replies would reset the connection and could cost the peer the
// last bytes sent.
void LingerClose(int fd, int linger_ms, const std::function<void(const char*, std::size_t)>& on_data);

inline constexpr int kConnectTimeoutMs = 5000;

std::unique_ptr<Port> MakeTtyPort(int fd, std::string label);
std::unique_ptr<Port> MakeLpPort(int fd, std::string label);
std::unique_ptr<Port> MakeFdPort(PortKind kind, int fd, std::string label);
std::unique_ptr<Port> MakeSocketPort(int fd, std::string label);
Status OpenRfc2217(const std::string& label, std::string_view host_port, std::unique_ptr<Port>* port);

}  // namespace ports::internal
