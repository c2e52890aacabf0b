// The plotter link's handshakes on a scripted port: bytes in order and
// unchanged, the in-flight bound while the plotter holds, timeouts counted
// on the PC's (virtual) clock, Esc during a stall, the receive ring.
#include "plot/ui/plotlink.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/pc.h"
#include "tests/support/pc_fixture.h"
#include "tests/plot/ui/scripted_port.h"

namespace {

using plot::Handshake;
using plot::LinkResult;
using plottest::ScriptedPort;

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
  if (!keys) keys = [] { return false; };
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
    testsupport::ScopedMachine machine;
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
    testsupport::ScopedMachine machine;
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
  testsupport::ScopedMachine machine;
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

// Esc while the plotter holds ends the transfer at once: the keyboard is
// looked at in every round of the wait.
TEST(PlotterLink, EscapeDuringAStall) {
  testsupport::ScopedMachine machine;
  ScriptedPort port;
  port.hold = ScriptedPort::Hold::kCts;
  port.hold_after = 64;
  plot::ReceiveState rx;
  int checks_held = 0;
  const Outcome o = Send(port, Handshake::kCtsHigh, Plot(1000), rx, 10, [&] {
    if (port.held) ++checks_held;
    return checks_held == 5;
  });
  EXPECT_EQ(o.result, LinkResult::kAborted);
  EXPECT_LT(o.ticks, plot::Timeout_ticks(10));
}

// Without Xon/Xoff the plotter's XOFF is data; a chattering plotter gets
// one XOFF once the ring passes three quarters.
TEST(PlotterLink, ReceiveRingAndTheXoffSentOnce) {
  testsupport::ScopedMachine machine;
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
