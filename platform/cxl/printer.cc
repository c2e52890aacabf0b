// Printer output to the ports that stand for LPT1 and LPT2 (platform/ports).
#include <memory>
#include <string>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"
#include "platform/ports/ports.h"

namespace cxl {
using namespace internal;

namespace {

// How long a printer may take no byte before the output counts as failed.
constexpr int kPrinterStallMs = 10000;
// Output is passed on in blocks of about this size.
constexpr std::size_t kBlock = 512;

int g_port = 0;
std::unique_ptr<ports::Port> g_device;
std::string g_pending;

bool Flush() {
  if (g_pending.empty()) return true;
  const ports::Status s = ports::WriteAll(
      *g_device, {reinterpret_cast<const std::uint8_t*>(g_pending.data()), g_pending.size()}, kPrinterStallMs);
  g_pending.clear();
  return s.ok();
}

}  // namespace

int prnsel(int port) {
  if (port != 0 && port != 1) return Fail(W_INVCOORD);
  if (port != g_port) prnclose();
  g_port = port;
  return Fail(W_NOERROR);
}

int prnputs(std::string_view text) {
  if (!g_device) {
    // A plain file standing in for the printer is appended to, so that it
    // collects every job.
    if (!ports::Open(ports::Lpt(g_port + 1), &g_device).ok()) return Fail(W_PRNERR);
  }
  g_pending.append(text);
  if (g_pending.size() >= kBlock && !Flush()) return Fail(W_PRNERR);
  return Fail(W_NOERROR);
}

int prnputc(int ch) {
  const char c = static_cast<char>(ch);
  return prnputs(std::string_view(&c, 1));
}

int prnclose() {
  if (!g_device) return Fail(W_NOERROR);
  const bool ok = Flush();
  const bool closed = g_device->Close().ok();
  g_device.reset();
  return Fail(ok && closed ? W_NOERROR : W_PRNERR);
}

}  // namespace cxl
