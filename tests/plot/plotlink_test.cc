// The plotter link's handshakes on a scripted port: bytes in order and
// unchanged, the in-flight bound while the plotter holds, timeouts counted
// on the PC's (virtual) clock, Esc during a stall, the receive ring.
#include "plot/plotlink.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/pc.h"
#include "tests/cxl/fixture.h"

namespace {

using plot::Handshake;
using plot::LinkResult;

// A plotter behind a line: written bytes are in flight until the next wait
// delivers them. It can answer XOFF (and later XON) after a number of bytes,
// drop a modem line for a while, or chatter back. Each wait lets the PC's
// clock run for as long as it was asked to sleep.
class ScriptedPort : public ports::Port {
 public:
  enum class Hold { kNone, kXoff, kCts, kDsr, kDcd };

  Hold hold = Hold::kNone;
  std::size_t hold_after = 0;      // delivered bytes before the plotter holds
  int release_after_waits = -1;    // waits while held before it lets go; -1 never
  std::size_t chatter = 0;         // bytes the plotter sends back at the start

  std::vector<std::uint8_t> delivered;
  std::size_t written = 0;
  std::size_t written_when_held = 0;  // what the program had written when the hold began
  bool held = false;
  std::uint32_t held_at_tick = 0;
  int waits_held = 0;

  ports::PortKind kind() const override { return ports::PortKind::kSerial; }
  std::string label() const override { return "COM1 (test)"; }
  ports::Status SetLine(const ports::LineSettings&) override { return {}; }

  ports::Status Write(std::span<const std::uint8_t> data, std::size_t* n) override {
    const std::size_t room = ports::kInFlightBound - in_flight_.size();
    *n = std::min(room, data.size());
    in_flight_.insert(in_flight_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(*n));
    written += *n;
    return {};
  }
  ports::Status Read(std::span<std::uint8_t> buffer, std::size_t* got) override {
    if (chatter > 0) {
      to_program_.insert(to_program_.end(), chatter, 'x');
      chatter = 0;
    }
    *got = std::min(buffer.size(), to_program_.size());
    std::copy_n(to_program_.begin(), *got, buffer.begin());
    to_program_.erase(to_program_.begin(), to_program_.begin() + static_cast<std::ptrdiff_t>(*got));
    return {};
  }
  ports::Status Wait(bool, int timeout_ms, unsigned* ready) override {
    Deliver();
    dospc::Machine().DelayMs(static_cast<std::uint32_t>(timeout_ms));
    *ready = ports::kWritable;
    return {};
  }
  ports::Status Lines(ports::ModemLines* lines) override {
    *lines = {};
    if (held) {
      if (hold == Hold::kCts) lines->cts = false;
      if (hold == Hold::kDsr) lines->dsr = false;
      if (hold == Hold::kDcd) lines->dcd = false;
    }
    return {};
  }
  ports::Status Printer(ports::PrinterStatus* status) override {
    *status = {};
    return {};
  }
  ports::Status Drain(int timeout_ms) override {
    unsigned ready = 0;
    return Wait(false, timeout_ms, &ready);
  }
  ports::Status Close(int) override { return {}; }

 private:
  void Deliver() {
    if (held) {
      ++waits_held;
      if (release_after_waits >= 0 && waits_held > release_after_waits) {
        held = false;
        if (hold == Hold::kXoff) to_program_.push_back(17);
      }
    }
    while (!in_flight_.empty()) {
      delivered.push_back(in_flight_.front());
      in_flight_.pop_front();
      if (hold != Hold::kNone && !held && waits_held == 0 && delivered.size() == hold_after) {
        held = true;
        held_at_tick = dospc::Machine().Ticks();
        written_when_held = written;
        if (hold == Hold::kXoff) to_program_.push_back(19);
      }
    }
  }

  std::deque<std::uint8_t> in_flight_;
  std::deque<std::uint8_t> to_program_;
};

std::vector<std::uint8_t> Plot(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return v;
}

ScriptedPort::Hold Hold_for(Handshake h) {
  switch (h) {
    case Handshake::kXonXoff: return ScriptedPort::Hold::kXoff;
    case Handshake::kCtsHigh: return ScriptedPort::Hold::kCts;
    case Handshake::kDsrHigh: return ScriptedPort::Hold::kDsr;
    case Handshake::kDcdHigh: return ScriptedPort::Hold::kDcd;
    default: return ScriptedPort::Hold::kNone;
  }
}

struct Outcome {
  LinkResult result;
  std::uint32_t ticks;
  std::size_t progress;
};

Outcome Send(ScriptedPort& port, Handshake h, const std::vector<std::uint8_t>& data, plot::ReceiveState& rx,
             int timeout_s = 10, plot::PlotterLink::KeyCheck keys = {}) {
  plot::LinkOptions options;
  options.handshake = h;
  options.timeout_ticks = plot::Timeout_ticks(timeout_s);
  plot::PlotterLink link(port, options, rx);
  if (!keys) keys = [](bool) { return false; };
  std::size_t progress = 0;
  const std::uint32_t start = dospc::Machine().Ticks();
  LinkResult r = link.Send(data, keys, [&](std::size_t n) { progress += n; });
  if (r == LinkResult::kSent) r = link.Drain(keys);
  return {r, dospc::Machine().Ticks() - start, progress};
}

TEST(PlotterLink, TimeoutTicksCoverTheWholeRange) {
  EXPECT_EQ(plot::Timeout_ticks(10), 183u);  // the shipped setting
  EXPECT_EQ(plot::Timeout_ticks(0), 1u);
  EXPECT_EQ(plot::Timeout_ticks(180), 3277u);
  // Past 180 s the product no longer fits 16 bits; it is counted in full.
  EXPECT_EQ(plot::Timeout_ticks(181), 3295u);
  EXPECT_EQ(plot::Timeout_ticks(32000), 582401u);
}

// One row per handshake: the plotter holds after 300 bytes and lets go
// after a few waits; every byte arrives once, in order, and nothing was
// written while the plotter held beyond what was already on its way.
TEST(PlotterLink, EachHandshakeDeliversTheFileUnchanged) {
  for (Handshake h : {Handshake::kBlindSend, Handshake::kXonXoff, Handshake::kCtsHigh, Handshake::kDsrHigh,
                      Handshake::kDcdHigh}) {
    SCOPED_TRACE(static_cast<int>(h));
    cxl_test::ScopedMachine machine;
    ScriptedPort port;
    port.hold = Hold_for(h);
    port.hold_after = 300;
    port.release_after_waits = 3;
    plot::ReceiveState rx;
    const auto data = Plot(5000);
    const Outcome o = Send(port, h, data, rx);
    EXPECT_EQ(o.result, LinkResult::kSent);
    EXPECT_EQ(port.delivered, data);
    EXPECT_EQ(o.progress, data.size());
    EXPECT_FALSE(rx.hold);
    EXPECT_EQ(rx.fill, 0) << "XON and XOFF are not stored";
  }
}

// Held for good: "Plotter timed out." after the timeout on the PC's clock,
// and no byte written after the hold began.
TEST(PlotterLink, HeldForGoodTimesOutWithinTheInFlightBound) {
  for (Handshake h : {Handshake::kXonXoff, Handshake::kCtsHigh, Handshake::kDsrHigh, Handshake::kDcdHigh}) {
    SCOPED_TRACE(static_cast<int>(h));
    cxl_test::ScopedMachine machine;
    ScriptedPort port;
    port.hold = Hold_for(h);
    port.hold_after = 1000;
    plot::ReceiveState rx;
    const auto data = Plot(4000);
    const Outcome o = Send(port, h, data, rx, /*timeout_s=*/3);
    EXPECT_EQ(o.result, LinkResult::kTimedOut);
    EXPECT_TRUE(port.held);
    EXPECT_EQ(port.written, port.written_when_held);
    EXPECT_LE(port.written, 1000 + ports::kInFlightBound);
    // 3 s: 55 ticks from the hold; each wait sleeps one tick.
    const std::uint32_t held_for = dospc::Machine().Ticks() - port.held_at_tick;
    EXPECT_GE(held_for, plot::Timeout_ticks(3));
    EXPECT_LE(held_for, plot::Timeout_ticks(3) + 3);
    EXPECT_TRUE(std::equal(port.delivered.begin(), port.delivered.end(), data.begin()));
  }
}

// The hold flag outlives the transfer: the next one starts held.
TEST(PlotterLink, HoldFlagCarriesOverToTheNextTransfer) {
  cxl_test::ScopedMachine machine;
  ScriptedPort port;
  port.hold = ScriptedPort::Hold::kXoff;
  port.hold_after = 10;
  plot::ReceiveState rx;
  EXPECT_EQ(Send(port, Handshake::kXonXoff, Plot(100), rx, 1).result, LinkResult::kTimedOut);
  EXPECT_TRUE(rx.hold);
  ScriptedPort quiet;
  EXPECT_EQ(Send(quiet, Handshake::kXonXoff, Plot(10), rx, 1).result, LinkResult::kTimedOut);
  EXPECT_EQ(quiet.written, 0u);
}

// Esc while the plotter holds ends the transfer at once; the keyboard is
// asked (not glanced at) once the wait has lasted two ticks.
TEST(PlotterLink, EscapeDuringAStall) {
  cxl_test::ScopedMachine machine;
  ScriptedPort port;
  port.hold = ScriptedPort::Hold::kCts;
  port.hold_after = 64;
  plot::ReceiveState rx;
  int stalled_checks = 0;
  const Outcome o = Send(port, Handshake::kCtsHigh, Plot(1000), rx, 10, [&](bool stalled) {
    if (stalled) ++stalled_checks;
    return stalled_checks == 5;
  });
  EXPECT_EQ(o.result, LinkResult::kAborted);
  EXPECT_LT(o.ticks, plot::Timeout_ticks(10));
}

// Without Xon/Xoff the plotter's XOFF is data; a chattering plotter gets
// one XOFF once the ring passes three quarters.
TEST(PlotterLink, ReceiveRingAndTheXoffSentOnce) {
  cxl_test::ScopedMachine machine;
  ScriptedPort port;
  port.chatter = 800;
  plot::ReceiveState rx;
  const auto data = Plot(300);
  EXPECT_EQ(Send(port, Handshake::kBlindSend, data, rx).result, LinkResult::kSent);
  EXPECT_EQ(rx.fill, 800);
  EXPECT_TRUE(rx.xoff_sent);
  EXPECT_EQ(rx.write, 800u);
  ASSERT_EQ(port.delivered.size(), data.size() + 1);
  EXPECT_EQ(port.delivered.front(), 19);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), port.delivered.begin() + 1));

  port.chatter = 300;  // wraps the ring; no second XOFF
  port.delivered.clear();
  EXPECT_EQ(Send(port, Handshake::kBlindSend, data, rx).result, LinkResult::kSent);
  EXPECT_EQ(rx.write, (800u + 300u) % plot::ReceiveState::kRingSize);
  EXPECT_EQ(port.delivered, data);
}

}  // namespace
