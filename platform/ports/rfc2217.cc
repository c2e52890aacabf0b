// A serial line on a network serial server: telnet with the COM-PORT option
// (RFC 2217), as ser2net and terminal servers speak it. Telnet itself
// (negotiation, IAC escaping, sub-negotiations) is libtelnet's.
#include <stddef.h>  // libtelnet.h uses size_t without including it

#include <libtelnet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/ports/internal.h"

namespace ports::internal {

namespace {

constexpr unsigned char kComPortOption = 44;
// COM-PORT commands; the server answers each with the code + 100.
enum : unsigned char {
  kSetBaudRate = 1,
  kSetDataSize = 2,
  kSetParity = 3,
  kSetStopSize = 4,
  kSetControl = 5,
  kNotifyModemState = 7,
  kFlowControlSuspend = 8,
  kFlowControlResume = 9,
  kServerOffset = 100,
};
constexpr unsigned char kControlNoFlowControl = 1;
constexpr unsigned char kModemCts = 0x10, kModemDsr = 0x20, kModemDcd = 0x80;

constexpr int kNegotiateMs = 2000;     // for the server to take the COM-PORT option
// Bytes the socket queue may hold as normal network transit before Room() counts the excess
// against the in-flight bound.
constexpr std::size_t kNetworkSlack = 2048;
// A server silent for this long does not fail the open; the lines then keep their default of all
// high.
constexpr int kFirstModemStateMs = 500;
// One wait for all four replies together, not for each.
constexpr int kSettingsReplyMs = 3000;

// Per option: what this side offers and what it lets the server do. libtelnet answers negotiation
// from this table, and the -1 row ends it. Binary mode in both directions keeps telnet's text
// conventions off the data bytes.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {kComPortOption, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// RFC 2217 parity values for the UART's parity codes.
unsigned char WireParity(int parity) {
  switch (parity) {
    case 1: return 2;  // odd
    case 3: return 3;  // even
    case 5: return 4;  // mark
    case 7: return 5;  // space
    // SetLine() has run CheckLine() before this, so only code 0 arrives here.
    default: return 1;  // none
  }
}

// Joins a socket to libtelnet, which does no I/O itself. Pump() feeds received bytes to
// telnet_recv(), whose events reach Handle() and update rx_, acks_, lines_ and the flags.
// Everything to be sent, data or negotiation, lands in out_ and leaves through Flush(). The public
// methods pump first and then judge that state, so nothing advances between calls. Start() must
// succeed before the port is used.
class Rfc2217Port final : public Port {
 public:
  Rfc2217Port(int fd, std::string label) : fd_(fd), label_(std::move(label)) {
    // libtelnet keeps this pointer for its callbacks, so the object must stay at its address; Port
    // forbids copying, and the object is held by unique_ptr.
    telnet_ = telnet_init(kTelopts, &Rfc2217Port::OnEvent, 0, this);
  }
  ~Rfc2217Port() override {
    if (fd_ >= 0) close(fd_);
    if (telnet_) telnet_free(telnet_);
  }

  Status Start() {
    if (!telnet_) return Fail(Code::kIoError, label_, "out of memory");
    // These calls only queue bytes in out_ by way of the send event; the first Pump() inside
    // PumpUntil() puts them on the wire.
    telnet_negotiate(telnet_, TELNET_WILL, kComPortOption);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
    // PumpUntil() also returns success when time runs out, so both flags are tested again:
    // refused, accepted, or no answer at all.
    if (Status s = PumpUntil([this] { return comport_ok_ || comport_refused_; }, kNegotiateMs); !s.ok()) return s;
    if (comport_refused_)
      return Fail(Code::kProtocol, label_, "the server refused the COM-PORT option (not an RFC 2217 server)");
    if (!comport_ok_) return Fail(Code::kProtocol, label_, "no telnet COM-PORT negotiation from the server");
    // Ask for the modem lines now rather than trusting them to be high.
    const unsigned char ask = kNotifyModemState;
    telnet_subnegotiation(telnet_, kComPortOption, reinterpret_cast<const char*>(&ask), 1);
    if (Status s = PumpUntil([this] { return modem_known_; }, kFirstModemStateMs); !s.ok()) return s;
    // The first report is the baseline. Compared with the all-high defaults it may have counted as
    // a change, which would wake the first Wait() for nothing.
    lines_changed_ = false;
    return {};
  }

  PortKind kind() const override { return PortKind::kSerial; }
  std::string label() const override { return label_; }

  // Sends the settings, waits for the server to answer with the values it has in effect, and
  // compares them. On failure the line model keeps its former rate.
  Status SetLine(const LineSettings& line) override {
    if (fd_ < 0) return Closed();
    if (Status s = CheckLine(label_, line); !s.ok()) return s;
    const auto baud = static_cast<std::uint32_t>(line.baud_rate);
    // The speed travels as four bytes, highest first: 9600 is 0x2580 and goes out as 0, 0, 0x25,
    // 0x80.
    const unsigned char b[5] = {kSetBaudRate, static_cast<unsigned char>(baud >> 24),
                                static_cast<unsigned char>(baud >> 16), static_cast<unsigned char>(baud >> 8),
                                static_cast<unsigned char>(baud)};
    const unsigned char wanted[4] = {static_cast<unsigned char>(line.data_bits), WireParity(line.parity),
                                     static_cast<unsigned char>(line.stop_bits), kControlNoFlowControl};
    // Replies to an earlier call must not pass as confirmation of this one.
    acks_ = {};
    Sub(b, 5);
    // The commands for data size, parity and stop size are 2, 3 and 4, in the order of the first
    // entries of wanted. For 7 data bits, even parity and 1 stop bit the values sent are 7, 3 and
    // 1.
    for (int i = 0; i < 3; ++i) {
      const unsigned char cmd[2] = {static_cast<unsigned char>(kSetDataSize + i), wanted[i]};
      Sub(cmd, 2);
    }
    // The program does XON/XOFF and the line handshakes itself.
    const unsigned char control[2] = {kSetControl, kControlNoFlowControl};
    Sub(control, 2);
    // Only the four line settings are waited for; ComPort() keeps no reply to the flow-control
    // command.
    auto all = [this] { return acks_.baud && acks_.size && acks_.parity && acks_.stop; };
    if (Status s = PumpUntil(all, kSettingsReplyMs); !s.ok()) return s;
    if (!all()) return Fail(Code::kProtocol, label_, "the server did not confirm the line settings");
    if (*acks_.baud != baud || *acks_.size != wanted[0] || *acks_.parity != wanted[1] || *acks_.stop != wanted[2])
      return Fail(Code::kInvalid, label_,
                  "the server did not take " + std::to_string(line.baud_rate) + " baud, " +
                      std::to_string(line.data_bits) + " data bits, parity " + std::to_string(line.parity) +
                      ", " + std::to_string(line.stop_bits) + " stop bits (it set " + std::to_string(*acks_.baud) +
                      " baud)");
    // Set only once confirmed, so the estimate follows the speed the line really has. Until then
    // the rate is 0 and the model counts nothing as pending.
    model_.SetRate(LineBytesPerSecond(line));
    return {};
  }

  Status Write(std::span<const std::uint8_t> data, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return Closed();
    // Pumping first lets a suspend request or a close that has already arrived take effect before
    // Room() is computed.
    if (Status s = Pump(); !s.ok()) return s;
    if (peer_closed_) return Gone();
    const std::size_t n = std::min(Room(), data.size());
    if (n == 0) return {};
    telnet_send(telnet_, reinterpret_cast<const char*>(data.data()), n);
    // Counts data bytes, not telnet bytes: a 0xFF is doubled on the network but takes one
    // character time on the serial line.
    model_.Add(n);
    *written = n;
    // What the socket does not take stays in out_ for a later Pump(), yet it already counts as
    // written; the caller must not send it again.
    return Flush();
  }

  Status Read(std::span<std::uint8_t> buffer, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return Closed();
    Status s = Pump();
    const std::size_t n = std::min(buffer.size(), rx_.size() - rx_head_);
    std::copy_n(rx_.begin() + static_cast<std::ptrdiff_t>(rx_head_), n, buffer.begin());
    rx_head_ += n;
    // The buffer is reset only once fully read; until then rx_head_ moves forward, which avoids
    // shifting the remaining bytes on each read.
    if (rx_head_ == rx_.size()) rx_.clear(), rx_head_ = 0;
    *got = n;
    if (n > 0) return {};  // bytes before a failure are delivered first
    if (!s.ok()) return s;
    return peer_closed_ ? Gone() : Status{};
  }

  Status Wait(bool want_write, int timeout_ms, unsigned* ready) override {
    *ready = 0;
    if (fd_ < 0) return Closed();
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      if (Status s = Pump(); !s.ok()) return s;
      if (rx_.size() > rx_head_) *ready |= kReadable;
      if (lines_changed_) *ready |= kLinesChanged;
      // A close is reported only when there is nothing else to report, so the caller first gets to
      // read the bytes that came before it.
      if (peer_closed_ && !*ready) return Gone();
      // Half the bound is 32 bytes; waking for each single free byte would cost a round of calls
      // per character.
      if (want_write && Room() >= kInFlightBound / 2) *ready |= kWritable;
      if (*ready) return {};
      const std::int64_t left_us = end - NowUs();
      if (left_us <= 0) return {};
      std::int64_t wait_us = left_us;
      // The modelled line drains without any socket event, so poll() has to end when the model
      // expects room. At 960 bytes per second, going from 64 pending bytes to 32 takes about 33
      // ms. While suspended only a message from the server helps, and POLLIN covers that.
      if (want_write && !suspended_) wait_us = std::min(wait_us, model_.UsUntil(kInFlightBound / 2));
      // POLLOUT is asked for only with output queued; an idle socket is nearly always writable and
      // would make this loop spin.
      const short events = static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
      if (PollOneUs(fd_, events, wait_us) < 0) return ErrnoStatus(label_, "poll", errno);
    }
  }

  Status Lines(ModemLines* lines) override {
    if (fd_ < 0) return Closed();
    Status s = Pump();
    *lines = lines_;
    // Wait() keeps reporting kLinesChanged until this clears it. The known state is handed over
    // even when the pump failed.
    lines_changed_ = false;
    if (!s.ok()) return s;
    return peer_closed_ ? Gone() : Status{};
  }

  Status Printer(PrinterStatus* status) override {
    *status = PrinterStatus{};
    return fd_ < 0 ? Closed() : Status{};
  }

  Status Drain(int timeout_ms) override {
    if (fd_ < 0) return Closed();
    const std::int64_t end = NowUs() + std::int64_t{std::max(timeout_ms, 0)} * 1000;
    for (;;) {
      if (Status s = Pump(); !s.ok()) return s;
      // The larger of the two, not the sum: a byte still in the network queue may also be counted
      // by the line model.
      const std::size_t pending = std::max(model_.Pending(), Unsent());
      // Tested before the close, so a server that hangs up after everything is out does not turn a
      // complete drain into an error.
      if (pending == 0) return {};
      if (peer_closed_) return Gone();
      const std::int64_t left_us = end - NowUs();
      if (left_us <= 0) return Fail(Code::kTimeout, label_, std::to_string(pending) + " bytes not sent");
      // Acknowledgements do not wake poll(), so the queue is looked at again after the model's
      // estimate, but not more often than every 5 ms.
      const int wait_ms = std::min(static_cast<int>((left_us + 999) / 1000), std::max(model_.MsUntil(0), 5));
      const short events = static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
      if (PollOne(fd_, events, wait_ms) < 0) return ErrnoStatus(label_, "poll", errno);
    }
  }

  Status Close(int linger_ms) override {
    if (fd_ < 0) return Closed();
    const std::int64_t end = NowUs() + std::int64_t{std::max(linger_ms, 0)} * 1000;
    Status s;
    // What libtelnet has queued goes out first; then the server gets the
    // end of the stream and the time to pass the tail on to its line.
    while (s.ok() && !out_.empty() && !peer_closed_) {
      const std::int64_t left_us = end - NowUs();
      if (left_us <= 0) {
        s = Fail(Code::kTimeout, label_, std::to_string(out_.size()) + " bytes not sent");
        break;
      }
      if (PollOne(fd_, POLLIN | POLLOUT, static_cast<int>((left_us + 999) / 1000)) < 0) {
        s = ErrnoStatus(label_, "poll", errno);
        break;
      }
      s = Pump();
    }
    // From here on the port counts as closed, and the destructor will not close the descriptor
    // that LingerClose() takes over.
    const int fd = std::exchange(fd_, -1);
    // The linger gets only what the flush above left of linger_ms, so both together stay within
    // one limit.
    const int left_ms = static_cast<int>(std::max<std::int64_t>(0, (end - NowUs()) / 1000));
    LingerClose(fd, left_ms, [this](const char* data, std::size_t n) { telnet_recv(telnet_, data, n); });
    return s;
  }

 private:
  // libtelnet takes a plain function, so the object comes back through the user pointer given to
  // telnet_init().
  static void OnEvent(telnet_t*, telnet_event_t* ev, void* user) {
    static_cast<Rfc2217Port*>(user)->Handle(*ev);
  }

  void Handle(const telnet_event_t& ev) {
    switch (ev.type) {
      case TELNET_EV_DATA:
        rx_.insert(rx_.end(), ev.data.buffer, ev.data.buffer + ev.data.size);
        break;
      case TELNET_EV_SEND:
        // Also raised while telnet_recv() runs, when libtelnet answers the server's negotiation by
        // itself.
        out_.append(ev.data.buffer, ev.data.size);
        break;
      case TELNET_EV_WILL:
      case TELNET_EV_DO:
        // Agreement in either direction is enough.
        if (ev.neg.telopt == kComPortOption) comport_ok_ = true;
        break;
      case TELNET_EV_WONT:
      case TELNET_EV_DONT:
        // A refusal after acceptance is ignored, so declining the other direction does not undo a
        // working session.
        if (ev.neg.telopt == kComPortOption && !comport_ok_) comport_refused_ = true;
        break;
      case TELNET_EV_SUBNEGOTIATION:
        // ComPort() reads the command byte unconditionally, so an empty sub-negotiation must stop
        // here.
        if (ev.sub.telopt == kComPortOption && ev.sub.size >= 1)
          ComPort(reinterpret_cast<const unsigned char*>(ev.sub.buffer), ev.sub.size);
        break;
      case TELNET_EV_ERROR:
        // A callback cannot return a Status, so the error is stored for Pump() to report. The
        // first one is kept, later ones often being its consequences.
        if (error_.ok()) error_ = Fail(Code::kProtocol, label_, std::string("telnet: ") + ev.error.msg);
        break;
      default:
        break;
    }
  }

  void ComPort(const unsigned char* p, std::size_t n) {
    // A reply of 101 becomes kSetBaudRate; a code below 100 turns negative and matches no branch.
    // The length tests below drop replies too short for their value.
    const int cmd = p[0] - kServerOffset;
    if (cmd == kSetBaudRate && n >= 5) {
      acks_.baud = std::uint32_t{p[1]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 8 | p[4];
    } else if (cmd == kSetDataSize && n >= 2) {
      acks_.size = p[1];
    } else if (cmd == kSetParity && n >= 2) {
      acks_.parity = p[1];
    } else if (cmd == kSetStopSize && n >= 2) {
      acks_.stop = p[1];
    } else if (cmd == kNotifyModemState && n >= 2) {
      const ModemLines now{(p[1] & kModemCts) != 0, (p[1] & kModemDsr) != 0, (p[1] & kModemDcd) != 0};
      // Servers may repeat an unchanged state; only a difference in one of the three lines raises
      // the event.
      if (now.cts != lines_.cts || now.dsr != lines_.dsr || now.dcd != lines_.dcd) lines_changed_ = true;
      lines_ = now;
      modem_known_ = true;
    } else if (cmd == kFlowControlSuspend) {
      // Room() stays at 0 until the resume command, which stops Write() without an error.
      suspended_ = true;
    } else if (cmd == kFlowControlResume) {
      suspended_ = false;
    }
  }

  void Sub(const unsigned char* p, std::size_t n) {
    telnet_subnegotiation(telnet_, kComPortOption, reinterpret_cast<const char*>(p), n);
  }

  // Sends what is queued and takes in what arrived, without blocking.
  Status Pump() {
    // Errors are permanent: once set, every later Pump() returns the same one without touching the
    // socket.
    if (!error_.ok()) return error_;
    char buf[4096];
    while (!peer_closed_) {
      const ssize_t r = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (r > 0) {
        // Runs Handle() before returning, so all state is current when the loop ends.
        telnet_recv(telnet_, buf, static_cast<std::size_t>(r));
        continue;
      }
      if (r == 0) {
        // Kept as a flag rather than an error, so callers can still hand out buffered bytes before
        // reporting the close.
        peer_closed_ = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      error_ = ErrnoStatus(label_, "recv", errno);
      return error_;
    }
    // Catches a telnet error that Handle() recorded during the loop above.
    if (!error_.ok()) return error_;
    // Sending comes last so that answers libtelnet queued while receiving leave in the same call.
    return Flush();
  }

  Status Flush() {
    while (!out_.empty()) {
      const ssize_t r = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r > 0) {
        // send() may take only part of the queue; the rest keeps its order for the next round.
        out_.erase(0, static_cast<std::size_t>(r));
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (r < 0 && (errno == EPIPE || errno == ECONNRESET)) {
        error_ = Fail(Code::kHangUp, label_, "the server dropped the connection");
      } else {
        error_ = ErrnoStatus(label_, "send", errno);
      }
      return error_;
    }
    return {};
  }

  // Pumps until done() holds. Running out of time returns success too, so the caller must test its
  // condition again; only errors and a close before done() holds are failures.
  template <class Done>
  Status PumpUntil(Done done, int timeout_ms) {
    const std::int64_t end = NowUs() + std::int64_t{timeout_ms} * 1000;
    for (;;) {
      if (Status s = Pump(); !s.ok()) return s;
      // Tested before the close, so a server that answers and then hangs up still counts as having
      // answered.
      if (done()) return {};
      if (peer_closed_) return Gone();
      const std::int64_t left_us = end - NowUs();
      if (left_us <= 0) return {};
      const short events = static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
      if (PollOne(fd_, events, static_cast<int>((left_us + 999) / 1000)) < 0)
        return ErrnoStatus(label_, "poll", errno);
    }
  }

  // Bytes of ours not yet taken by the server: libtelnet's queue and the
  // socket's unacknowledged bytes.
  std::size_t Unsent() const { return out_.size() + SocketQueue(); }
  std::size_t SocketQueue() const {
    int q = 0;
    if (ioctl(fd_, TIOCOUTQ, &q) != 0 || q < 0) q = 0;
    return static_cast<std::size_t>(q);
  }
  // The bound is kept on the server's line, whose pace the line model
  // follows; bytes on their way through the network are not counted (a
  // round trip's worth of them would cap the speed at the bound per round
  // trip), unless the network falls behind the line by more than
  // kNetworkSlack.
  std::size_t Room() {
    if (suspended_ || peer_closed_) return 0;
    const std::size_t queue = SocketQueue();
    // With 2100 bytes in the socket queue and out_ empty, 52 lie beyond the slack. If the model
    // has 40 pending, p is 52 and 12 more bytes may be written.
    const std::size_t behind = out_.size() + (queue > kNetworkSlack ? queue - kNetworkSlack : 0);
    const std::size_t p = std::max(model_.Pending(), behind);
    return p >= kInFlightBound ? 0 : kInFlightBound - p;
  }

  Status Gone() const { return Fail(Code::kHangUp, label_, "the server closed the connection"); }
  Status Closed() const { return Fail(Code::kIoError, label_, "the port is closed"); }

  // An empty value means no reply yet, which a plain number could not tell from a reply of 0.
  struct Acks {
    std::optional<std::uint32_t> baud;
    std::optional<unsigned char> size, parity, stop;
  };

  int fd_;
  std::string label_;
  telnet_t* telnet_ = nullptr;
  // Encoded telnet bytes waiting for the socket, in sending order.
  std::string out_;
  std::string rx_;
  // Bytes of rx_ before this index have already been handed out by Read().
  std::size_t rx_head_ = 0;
  ModemLines lines_;
  bool modem_known_ = false;
  bool lines_changed_ = false;
  bool comport_ok_ = false;
  bool comport_refused_ = false;
  bool suspended_ = false;
  bool peer_closed_ = false;
  Status error_;
  Acks acks_;
  LineModel model_;
};

}  // namespace

Status OpenRfc2217(const std::string& label, std::string_view host_port, std::unique_ptr<Port>* port) {
  int fd = -1;
  // ConnectTcp() bounds the connection attempt; the negotiation in Start() has its own limits on
  // top of that.
  if (Status s = ConnectTcp(label, host_port, kConnectTimeoutMs, &fd); !s.ok()) return s;
  // The port owns the descriptor from here, so a failing Start() closes it through the destructor.
  auto p = std::make_unique<Rfc2217Port>(fd, label);
  if (Status s = p->Start(); !s.ok()) return s;
  *port = std::move(p);
  return {};
}

}  // namespace ports::internal
