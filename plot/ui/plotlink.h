// The plotter link: Quillrun's serial driver and parallel output on a port
// of the port layer (platform/ports).
//
// The PC program drove the serial controller from two interrupt handlers (a
// timer tick counting the timeout down, a receive handler keeping the
// receive ring and the Xon/Xoff hold flag). Here the received bytes are
// taken from the port between writes and the timeout counts ticks of the
// PC's clock; nothing runs beside the program. Every wait sleeps on the port
// for at most one tick, so that the clock, the keyboard and the modem lines
// are looked at again, and a wait never lasts longer than the timeout.
//
// Bytes go to the port in the steps the port accepts (at most
// ports::kInFlightBound at a time, each step after the handshake's test),
// so after an XOFF or a dropped line no more than that many bytes follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/ports/ports.h"

namespace plot {

// "Plotting Protocol to Use".
enum class Handshake { kBlindSend = 0, kXonXoff = 1, kCtsHigh = 2, kDsrHigh = 3, kDcdHigh = 4 };

// Ticks the timeout counter starts from: seconds at 18.2 ticks a second,
// plus one. Counted in 32 bits, so every timeout the menu accepts (up to
// 32000 seconds) lasts as long as it says.
std::uint32_t Timeout_ticks(int seconds);

// What the receive handler keeps. It lives for the whole run: a transfer
// starts with the hold flag, the ring and the XOFF-sent flag as the last
// one left them.
struct ReceiveState {
  static constexpr std::size_t kRingSize = 1024;
  static constexpr std::uint16_t kXoffThreshold = 768;
  bool hold = false;  // an XOFF came and no XON since
  std::array<std::uint8_t, kRingSize> ring{};
  std::size_t write = 0;     // next slot of the ring
  std::uint16_t fill = 0;    // characters stored (nothing takes them out)
  bool xoff_sent = false;
};

struct LinkOptions {
  bool parallel = false;
  Handshake handshake = Handshake::kXonXoff;
  std::uint8_t xon = 17;
  std::uint8_t xoff = 19;
  std::uint32_t timeout_ticks = 183;
};

// How a transfer step ended.
enum class LinkResult {
  kSent,
  kTimedOut,      // serial: the handshake held the bytes back for the whole timeout
  kAborted,       // the user pressed Esc
  kPortFailed,    // the port reported a fault (status())
  kPaperOut,      // parallel printer status
  kPrinterTimeOut,
  kPrinterIoError,
};

class PlotterLink {
 public:
  // Looks at the keyboard between steps and in every round of a wait: true
  // ends the transfer as an abort.
  using KeyCheck = std::function<bool()>;
  // Bytes taken by the port since the last call.
  using Progress = std::function<void(std::size_t)>;

  PlotterLink(ports::Port& port, const LinkOptions& options, ReceiveState& receive);

  // Sends all of `data`, byte for byte.
  LinkResult Send(std::span<const std::uint8_t> data, const KeyCheck& keys, const Progress& progress);
  // Waits until the bytes written have left the program (bounded by the
  // timeout, Esc aborts).
  LinkResult Drain(const KeyCheck& keys);

  // The port's fault after kPortFailed.
  const ports::Status& status() const { return status_; }

 private:
  // The receive handler: takes what has arrived.
  bool Receive();
  // Sleeps on the port for at most one tick.
  bool Wait_on_port(bool want_write);
  bool Handshake_ready(bool* ready);
  bool Fail(const ports::Status& status);
  bool Printer_fault(LinkResult* result);
  // A pending XOFF to the plotter (the ring passed its threshold).
  bool Flush_xoff();

  ports::Port& port_;
  LinkOptions options_;
  ReceiveState& receive_;
  ports::Status status_;
  bool xoff_pending_ = false;
};

// The receive state of the program's plotter link.
ReceiveState& Plotter_receive_state();

}  // namespace plot
