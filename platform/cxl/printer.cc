// Printer output to the host devices that stand for LPT1 and LPT2.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"

namespace cxl {
using namespace internal;

namespace {

int g_port = 0;
std::FILE* g_device = nullptr;

std::string DevicePath(int port) {
  const char* var = port == 1 ? "DOSPC_LPT2" : "DOSPC_LPT1";
  if (const char* v = std::getenv(var); v && *v) return v;
  return port == 1 ? "/dev/lp1" : "/dev/lp0";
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
    // Appending, so that a plain file standing in for the printer collects
    // every job.
    g_device = std::fopen(DevicePath(g_port).c_str(), "ab");
    if (!g_device) return Fail(W_PRNERR);
  }
  if (std::fwrite(text.data(), 1, text.size(), g_device) != text.size()) return Fail(W_PRNERR);
  return Fail(W_NOERROR);
}

int prnputc(int ch) {
  const char c = static_cast<char>(ch);
  return prnputs(std::string_view(&c, 1));
}

int prnclose() {
  if (!g_device) return Fail(W_NOERROR);
  const bool ok = std::fflush(g_device) == 0 && !std::ferror(g_device);
  const bool closed = std::fclose(g_device) == 0;
  g_device = nullptr;
  return Fail(ok && closed ? W_NOERROR : W_PRNERR);
}

}  // namespace cxl
