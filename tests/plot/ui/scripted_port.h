// A plotter behind a scripted line, for the sending tests.
//
// Written bytes are in flight (at most the port layer's bound) until the
// next wait delivers them. The plotter can answer XOFF (and later XON)
// after a number of bytes, drop a modem line, chatter back, report paper
// out or fail a write. Each wait lets the PC's clock run for as long as it
// was asked to sleep, so timeouts cost no real time on the headless PC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/ports/ports.h"

namespace plottest {

class ScriptedPort : public ports::Port {
 public:
  enum class Hold { kNone, kXoff, kCts, kDsr, kDcd, kSilent };  // kSilent: stops taking bytes

  ports::PortKind port_kind = ports::PortKind::kSerial;
  Hold hold = Hold::kNone;
  std::size_t hold_after = 0;     // delivered bytes before the plotter holds
  int release_after_waits = -1;   // waits while held before it lets go; -1 never
  std::size_t chatter = 0;        // bytes the plotter sends back at the first read
  std::size_t fail_after = SIZE_MAX;  // written bytes before writes fail (kIoError)
  std::size_t paper_out_after = SIZE_MAX;  // delivered bytes before the printer runs out of paper
  std::function<void(ScriptedPort&)> on_write;  // after each accepted write
  std::function<void(ScriptedPort&)> on_close;

  std::vector<std::uint8_t> delivered;
  std::size_t written = 0;
  std::size_t written_when_held = 0;  // what the program had written when the hold began
  bool held = false;
  std::uint32_t held_at_tick = 0;
  int waits_held = 0;
  bool closed = false;
  int lines_set = 0;
  ports::LineSettings line;

  ports::PortKind kind() const override { return port_kind; }
  std::string label() const override { return port_kind == ports::PortKind::kSerial ? "COM1 (test)" : "LPT1 (test)"; }
  ports::Status SetLine(const ports::LineSettings& l) override {
    line = l;
    ++lines_set;
    return {};
  }

  ports::Status Write(std::span<const std::uint8_t> data, std::size_t* n) override {
    *n = 0;
    if (written >= fail_after) return {ports::Code::kIoError, label() + ": Input/output error"};
    const std::size_t room = ports::kInFlightBound - in_flight_.size();
    *n = std::min({room, data.size(), fail_after - written});
    in_flight_.insert(in_flight_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(*n));
    written += *n;
    if (*n && on_write) on_write(*this);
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
    status->known = port_kind == ports::PortKind::kParallel;
    status->paper_out = delivered.size() >= paper_out_after;
    return {};
  }
  ports::Status Drain(int timeout_ms) override {
    if (in_flight_.empty()) return {};
    unsigned ready = 0;
    Wait(false, timeout_ms, &ready);
    return in_flight_.empty() ? ports::Status() : ports::Status(ports::Code::kTimeout, label() + ": not drained");
  }
  ports::Status Close(int) override {
    Deliver();
    closed = true;
    if (on_close) on_close(*this);
    return {};
  }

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
      if (hold != Hold::kNone && hold != Hold::kXoff) {
        // A dropped line or a silent plotter stops the bytes themselves.
        if (held) break;
      }
      if (delivered.size() >= paper_out_after) break;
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

// A port that hands every call to a ScriptedPort the test keeps, so that
// what the plotter saw outlives the program's closing of its port.
class BorrowedPort final : public ports::Port {
 public:
  explicit BorrowedPort(ScriptedPort& port) : p_(port) {}
  ports::PortKind kind() const override { return p_.kind(); }
  std::string label() const override { return p_.label(); }
  ports::Status SetLine(const ports::LineSettings& l) override { return p_.SetLine(l); }
  ports::Status Write(std::span<const std::uint8_t> d, std::size_t* n) override { return p_.Write(d, n); }
  ports::Status Read(std::span<std::uint8_t> b, std::size_t* n) override { return p_.Read(b, n); }
  ports::Status Wait(bool w, int t, unsigned* r) override { return p_.Wait(w, t, r); }
  ports::Status Lines(ports::ModemLines* l) override { return p_.Lines(l); }
  ports::Status Printer(ports::PrinterStatus* s) override { return p_.Printer(s); }
  ports::Status Drain(int t) override { return p_.Drain(t); }
  ports::Status Close(int l) override { return p_.Close(l); }

 private:
  ScriptedPort& p_;
};

}  // namespace plottest
