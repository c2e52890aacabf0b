// A port that fails on cue, for tests of code that sends through
// platform/ports: paper out, I/O errors, hang-ups at the N-th write, short
// writes, a peer that stops taking bytes, bytes and modem lines from the
// "device".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ports/ports.h"

namespace testsupport {

enum class FaultKind { kPaperOut, kIoError, kHangUp };

// What the fake device does and what it saw; shared by the test and the
// ports it opens.
struct FaultPlan {
  // The N-th call of Write() (from 1, counted over all opens) fails with
  // `fault`; with `persist` every later call fails too.
  std::optional<FaultKind> fault;
  int fault_at_write = 0;
  bool persist = true;
  // Every Write() takes at most this many bytes.
  std::size_t max_write = SIZE_MAX;
  // After this many bytes in all, Write() takes nothing more (a plotter that
  // holds or went silent); Wait() then sleeps out its timeout.
  std::size_t stall_after = SIZE_MAX;
  // Opening fails with this status.
  std::optional<ports::Status> open_fails;
  // Bytes the device sends (Read() hands them out) and its modem lines.
  std::vector<std::uint8_t> incoming;
  ports::ModemLines lines;
  // Wait() with nothing to report sleeps for real (true) or returns at once.
  bool real_waits = false;

  // Seen.
  std::vector<std::uint8_t> written;
  int writes = 0;
  int opens = 0;
  int closes = 0;
  std::optional<ports::LineSettings> line;
};

class FaultPort final : public ports::Port {
 public:
  FaultPort(std::shared_ptr<FaultPlan> plan, ports::PortKind kind, std::string label);

  ports::PortKind kind() const override { return kind_; }
  std::string label() const override { return label_; }
  ports::Status SetLine(const ports::LineSettings& line) override;
  ports::Status Write(std::span<const std::uint8_t> data, std::size_t* written) override;
  ports::Status Read(std::span<std::uint8_t> buffer, std::size_t* got) override;
  ports::Status Wait(bool want_write, int timeout_ms, unsigned* ready) override;
  ports::Status Lines(ports::ModemLines* lines) override;
  ports::Status Printer(ports::PrinterStatus* status) override;
  ports::Status Drain(int timeout_ms) override;
  ports::Status Close(int linger_ms) override;

 private:
  ports::Status Failed() const;

  std::shared_ptr<FaultPlan> plan_;
  ports::PortKind kind_;
  std::string label_;
  std::optional<FaultKind> failed_;
  bool closed_ = false;
};

// While it lives, ports::Open() (and the port names of OpenPrinterOutput())
// open FaultPorts on the plans made here; a port without a plan opens as
// "no such device".
class FaultPorts {
 public:
  FaultPorts();
  ~FaultPorts();
  FaultPorts(const FaultPorts&) = delete;
  FaultPorts& operator=(const FaultPorts&) = delete;

  // The plan of one port, made on first use.
  FaultPlan& Plan(ports::PortId id);

 private:
  std::map<std::pair<int, int>, std::shared_ptr<FaultPlan>> plans_;
};

}  // namespace testsupport
