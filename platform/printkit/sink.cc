// Where the kit's output goes: the ports' host devices, or a file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dos/dosfs.h"
#include "platform/ports/ports.h"
#include "platform/printkit/printkit.h"

namespace printkit {
namespace {

int stall_ms = 10000;  // a printer that takes nothing for this long has gone away

// LPT1..LPT2 and COM1..COM4 through the port layer.
class PortSink : public Sink {
 public:
  explicit PortSink(std::unique_ptr<ports::Port> port) : port_(std::move(port)) {}
  bool Write(std::span<const std::uint8_t> bytes) override {
    return port_ && ports::WriteAll(*port_, bytes, stall_ms).ok();  // a serial printer's XOFF holds it
  }
  bool Close() override {
    if (!port_) return false;
    const bool ok = port_->Close(std::min(stall_ms, ports::kCloseLingerMs)).ok();
    port_.reset();
    return ok;
  }

 private:
  std::unique_ptr<ports::Port> port_;
};

// A printer out of paper or offline does not open; a busy one gets a few
// seconds to become ready, then is tried anyway (its writes time out).
bool Ready(ports::Port& port) {
  constexpr int kBusyWaitMs = 3000, kStepMs = 100;
  for (int waited = 0;; waited += kStepMs) {
    ports::PrinterStatus st;
    if (!port.Printer(&st).ok()) return false;
    if (!st.known) return true;
    if (st.paper_out || st.error) return false;
    if (!st.busy || waited >= kBusyWaitMs) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

// The print-to-file target: replaced whole when the dump is complete.
class FileSink : public Sink {
 public:
  explicit FileSink(const std::string& name) : file_(name, "PRINTKIT.$$$") {}
  bool ok() const { return file_.ok(); }
  bool Write(std::span<const std::uint8_t> bytes) override {
    return !abandoned_ && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  }
  bool Close() override {
    if (abandoned_) return false;
    return file_.Commit();
  }
  void Abandon() override {
    abandoned_ = true;
    file_.Abandon();
  }

 private:
  dos::ReplaceFile file_;
  bool abandoned_ = false;
};

std::unique_ptr<Sink> Open_default(const std::string& port) {
  if (ports::ParsePortName(port)) {
    std::unique_ptr<ports::Port> p;
    if (!ports::OpenPrinterOutput(port, &p).ok() || !p || !Ready(*p)) return nullptr;
    return std::make_unique<PortSink>(std::move(p));
  }
  auto file = std::make_unique<FileSink>(port);
  if (!file->ok()) return nullptr;
  return file;
}

SinkOpener g_opener = nullptr;

}  // namespace

std::unique_ptr<Sink> Open_sink(const std::string& port) { return g_opener ? g_opener(port) : Open_default(port); }

void Set_sink_opener(SinkOpener opener) { g_opener = opener; }

void Set_stall_timeout(int ms) { stall_ms = ms > 0 ? ms : 10000; }

}  // namespace printkit
