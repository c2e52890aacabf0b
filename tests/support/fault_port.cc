#include "tests/support/fault_port.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace testsupport {

using ports::Code;
using ports::Status;

FaultPort::FaultPort(std::shared_ptr<FaultPlan> plan, ports::PortKind kind, std::string label)
    : plan_(std::move(plan)), kind_(kind), label_(std::move(label)) {}

Status FaultPort::Failed() const {
  switch (*failed_) {
    case FaultKind::kPaperOut:
      return Status(Code::kIoError, label_ + ": the printer is out of paper");
    case FaultKind::kIoError:
      return Status(Code::kIoError, label_ + ": write: Input/output error");
    case FaultKind::kHangUp:
      break;
  }
  return Status(Code::kHangUp, label_ + ": the line hung up");
}

Status FaultPort::SetLine(const ports::LineSettings& line) {
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  plan_->line = line;
  return {};
}

Status FaultPort::Write(std::span<const std::uint8_t> data, std::size_t* written) {
  *written = 0;
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  if (failed_ && (*failed_ == FaultKind::kHangUp || plan_->persist)) return Failed();
  failed_.reset();
  const int nth = ++plan_->writes;
  if (plan_->fault && nth == plan_->fault_at_write) {
    failed_ = plan_->fault;
    return Failed();
  }
  const std::size_t room =
      plan_->stall_after > plan_->written.size() ? plan_->stall_after - plan_->written.size() : 0;
  const std::size_t n = std::min({data.size(), plan_->max_write, room});
  plan_->written.insert(plan_->written.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  *written = n;
  return {};
}

Status FaultPort::Read(std::span<std::uint8_t> buffer, std::size_t* got) {
  *got = 0;
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  if (failed_ && *failed_ == FaultKind::kHangUp) return Failed();
  const std::size_t n = std::min(buffer.size(), plan_->incoming.size());
  std::copy_n(plan_->incoming.begin(), n, buffer.begin());
  plan_->incoming.erase(plan_->incoming.begin(), plan_->incoming.begin() + static_cast<std::ptrdiff_t>(n));
  *got = n;
  return {};
}

Status FaultPort::Wait(bool want_write, int timeout_ms, unsigned* ready) {
  *ready = 0;
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  if (failed_ && *failed_ == FaultKind::kHangUp) return Failed();
  if (!plan_->incoming.empty()) *ready |= ports::kReadable;
  if (want_write && plan_->written.size() < plan_->stall_after) *ready |= ports::kWritable;
  if (!*ready && plan_->real_waits) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
  return {};
}

Status FaultPort::Lines(ports::ModemLines* lines) {
  *lines = plan_->lines;
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  return failed_ && *failed_ == FaultKind::kHangUp ? Failed() : Status{};
}

Status FaultPort::Printer(ports::PrinterStatus* status) {
  *status = ports::PrinterStatus{};
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  if (kind_ == ports::PortKind::kParallel) {
    status->known = true;
    status->paper_out = failed_ && *failed_ == FaultKind::kPaperOut;
    status->error = failed_ && *failed_ == FaultKind::kIoError;
  }
  return {};
}

Status FaultPort::Drain(int) {
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  return failed_ && *failed_ == FaultKind::kHangUp ? Failed() : Status{};
}

Status FaultPort::Close(int) {
  if (closed_) return Status(Code::kIoError, label_ + ": the port is closed");
  closed_ = true;
  ++plan_->closes;
  return {};
}

FaultPorts::FaultPorts() {
  ports::SetOpenHook([this](ports::PortId id, std::unique_ptr<ports::Port>* port) -> Status {
    const std::string label = ports::PortName(id) + " (fault port)";
    auto it = plans_.find({static_cast<int>(id.kind), id.number});
    if (it == plans_.end()) return Status(Code::kNoDevice, label + ": open: No such file or directory");
    ++it->second->opens;
    if (it->second->open_fails) return *it->second->open_fails;
    *port = std::make_unique<FaultPort>(it->second, id.kind, label);
    return {};
  });
}

FaultPorts::~FaultPorts() { ports::SetOpenHook(nullptr); }

FaultPlan& FaultPorts::Plan(ports::PortId id) {
  auto& plan = plans_[{static_cast<int>(id.kind), id.number}];
  if (!plan) plan = std::make_shared<FaultPlan>();
  return *plan;
}

}  // namespace testsupport
