/*
 * Sends a block of bytes to a plotter or printer port under the chosen handshake, with time limits
 * and keyboard aborts. Send alternates between taking in received bytes, which may set or clear
 * the hold flag, testing the handshake and writing as much as the port accepts. The hold flag and
 * the ring live in a ReceiveState owned outside the link, so they outlast a single transfer. A
 * port fault is kept in status_ and reported as kPortFailed; Drain is the closing step that waits
 * for written bytes to leave.
 */
#include "plot/ui/plotlink.h"

#include "platform/pc/pc.h"

namespace plot {
namespace {

// One timer tick (1/18.2 s): the longest a wait sleeps before it looks at the
// clock and the keyboard again.
constexpr int kTickMs = 55;

// Unsigned subtraction stays right when the 32-bit count wraps: from 0xFFFFFFFE to 3 is 5 ticks.
std::uint32_t Elapsed(std::uint32_t since) { return dospc::Machine().Ticks() - since; }

}  // namespace

std::uint32_t Timeout_ticks(int seconds) {
  if (seconds < 0) seconds = 0;
  // Multiplying first keeps the fraction: 10 seconds give 1820 / 10 + 1 = 183. The largest menu
  // value, 32000, gives a product of 5824000, well within 32 bits.
  return static_cast<std::uint32_t>(seconds) * 182u / 10u + 1u;
}

ReceiveState& Plotter_receive_state() {
  static ReceiveState state;
  return state;
}

PlotterLink::PlotterLink(ports::Port& port, const LinkOptions& options, ReceiveState& receive)
    : port_(port), options_(options), receive_(receive) {}

bool PlotterLink::Fail(const ports::Status& status) {
  status_ = status;
  return false;
}

bool PlotterLink::Receive() {
  if (options_.parallel) return true;
  std::array<std::uint8_t, 256> buffer;
  for (;;) {
    std::size_t got = 0;
    const ports::Status s = port_.Read(buffer, &got);
    if (!s.ok()) return Fail(s);
    if (got == 0) return true;
    for (std::size_t i = 0; i < got; ++i) {
      const std::uint8_t ch = buffer[i];
      if (options_.handshake == Handshake::kXonXoff) {
        // Under Xon/Xoff the two control characters only switch the hold flag and never enter the
        // ring.
        if (ch == options_.xoff) {
          receive_.hold = true;
          continue;
        }
        if (ch == options_.xon) {
          receive_.hold = false;
          continue;
        }
      }
      // The slot index wraps from 1023 to 0. The 769th stored byte is the first to exceed the
      // threshold.
      receive_.ring[receive_.write] = ch;
      receive_.write = (receive_.write + 1) % ReceiveState::kRingSize;
      ++receive_.fill;
      // Without Xon/Xoff the plotter is asked once to stop talking when the
      // ring is three quarters full.
      if (options_.handshake != Handshake::kXonXoff && receive_.fill > ReceiveState::kXoffThreshold &&
          !receive_.xoff_sent) {
        xoff_pending_ = true;
        receive_.xoff_sent = true;
      }
    }
  }
}

bool PlotterLink::Flush_xoff() {
  if (!xoff_pending_) return true;
  const std::uint8_t xoff = options_.xoff;
  std::size_t written = 0;
  const ports::Status s = port_.Write(std::span<const std::uint8_t>(&xoff, 1), &written);
  if (!s.ok()) return Fail(s);
  // If the port took nothing, the XOFF stays pending and the call still succeeds; Send then holds
  // its data back and tries again.
  if (written == 1) xoff_pending_ = false;
  return true;
}

bool PlotterLink::Wait_on_port(bool want_write) {
  unsigned ready = 0;
  // What became ready is ignored, since the callers test everything again after each wait.
  const ports::Status s = port_.Wait(want_write, kTickMs, &ready);
  return s.ok() || Fail(s);
}

bool PlotterLink::Handshake_ready(bool* ready) {
  *ready = true;
  if (options_.parallel) return true;
  if (options_.handshake == Handshake::kBlindSend || options_.handshake == Handshake::kXonXoff) return true;
  ports::ModemLines lines;
  const ports::Status s = port_.Lines(&lines);
  if (!s.ok()) return Fail(s);
  switch (options_.handshake) {
    case Handshake::kCtsHigh: *ready = lines.cts; break;
    case Handshake::kDsrHigh: *ready = lines.dsr; break;
    case Handshake::kDcdHigh: *ready = lines.dcd; break;
    default: break;
  }
  return true;
}

bool PlotterLink::Printer_fault(LinkResult* result) {
  ports::PrinterStatus status;
  const ports::Status s = port_.Printer(&status);
  if (!s.ok()) {
    Fail(s);
    *result = LinkResult::kPortFailed;
    return true;
  }
  // An unknown status counts as no fault, so a port that cannot report one can still be written
  // to.
  if (!status.known) return false;
  if (status.paper_out) {
    *result = LinkResult::kPaperOut;
    return true;
  }
  if (status.error) {
    *result = LinkResult::kPrinterIoError;
    return true;
  }
  return false;
}

LinkResult PlotterLink::Send(std::span<const std::uint8_t> data, const KeyCheck& keys, const Progress& progress) {
  const std::uint32_t timeout = options_.timeout_ticks;
  std::size_t pos = 0;
  while (pos < data.size()) {
    // Held by an XOFF: wait for the XON.
    std::uint32_t start = dospc::Machine().Ticks();
    for (;;) {
      // Must run in every round, since only a received XON clears the hold.
      if (!Receive()) return LinkResult::kPortFailed;
      if (!receive_.hold) break;
      const std::uint32_t waited = Elapsed(start);
      if (waited >= timeout) return LinkResult::kTimedOut;
      if (keys()) return LinkResult::kAborted;
      if (!Wait_on_port(false)) return LinkResult::kPortFailed;
    }
    // The handshake's condition, then as many bytes as the port takes.
    start = dospc::Machine().Ticks();
    std::size_t written = 0;
    for (;;) {
      if (!Receive()) return LinkResult::kPortFailed;
      // Leaves with `written` at 0, so the outer loop returns to the hold wait with a new time
      // limit.
      if (receive_.hold) break;
      LinkResult fault = LinkResult::kSent;
      if (options_.parallel && Printer_fault(&fault)) return fault;
      bool ready = false;
      if (!Handshake_ready(&ready)) return LinkResult::kPortFailed;
      if (ready) {
        if (!Flush_xoff()) return LinkResult::kPortFailed;
        if (!xoff_pending_) {
          const ports::Status s = port_.Write(data.subspan(pos), &written);
          if (!s.ok()) {
            Fail(s);
            // A printer that refuses a byte says why in its status.
            if (options_.parallel && Printer_fault(&fault) && fault != LinkResult::kPortFailed) return fault;
            // Printer_fault may have replaced status_ with its own failure; the write's fault is
            // put back.
            status_ = s;
            return LinkResult::kPortFailed;
          }
          if (written > 0) break;
        }
      }
      // Counted from the start of this step, so the limit applies to time without progress, not to
      // the whole transfer.
      const std::uint32_t waited = Elapsed(start);
      if (waited >= timeout) return options_.parallel ? LinkResult::kPrinterTimeOut : LinkResult::kTimedOut;
      if (keys()) return LinkResult::kAborted;
      // With the handshake met, the wait is for room to write; otherwise it is not.
      if (!Wait_on_port(ready)) return LinkResult::kPortFailed;
    }
    if (written == 0) continue;  // an XOFF came first
    pos += written;
    if (progress) progress(written);
    if (keys()) return LinkResult::kAborted;
  }
  return LinkResult::kSent;
}

LinkResult PlotterLink::Drain(const KeyCheck& keys) {
  const std::uint32_t start = dospc::Machine().Ticks();
  for (;;) {
    if (!Receive()) return LinkResult::kPortFailed;
    const ports::Status s = port_.Drain(kTickMs);
    if (s.ok()) return LinkResult::kSent;
    // A timeout here means only that one tick was not enough, and the loop goes on; other codes
    // are real faults.
    if (s.code() != ports::Code::kTimeout) {
      Fail(s);
      return LinkResult::kPortFailed;
    }
    const std::uint32_t waited = Elapsed(start);
    if (waited >= options_.timeout_ticks)
      return options_.parallel ? LinkResult::kPrinterTimeOut : LinkResult::kTimedOut;
    if (keys()) return LinkResult::kAborted;
  }
}

}  // namespace plot
