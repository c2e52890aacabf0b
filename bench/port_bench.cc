// Pace of a writer over platform/ports against a plotter on a
// pseudo-terminal that takes bytes at the line's speed (baud ÷ 10 bytes a
// second for 8N1) and never stalls, unless asked to hold with XOFF now and
// then.
//
//   port_bench [--baud N]... [--seconds S] [--xoff-every BYTES] [--hold-ms MS]
//   port_bench --plotter --baud N --bytes N [--xoff-every BYTES] [--hold-ms MS]
//
// For each baud rate (default 9600 and 115200) it prints the bytes sent, the
// pace reached as a share of the line's, the writer's CPU time as a share of
// the elapsed time and, with --xoff-every, the most bytes that still arrived
// after an XOFF. The writer is the loop a plot sender runs: read what came
// in, stop on XOFF, go on on XON, write what the port takes, otherwise wait.
//
// With --plotter it is the plotter alone, for measuring a whole program: it
// prints "PTY <path>" (the pseudo-terminal to name in DOSPC_COMn), reads
// --bytes bytes at the line's pace and prints the pace reached.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ports/ports.h"

namespace {

constexpr std::uint8_t kXon = 17, kXoff = 19;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct PlotterResult {
  std::size_t received = 0;
  double first = 0, last = 0;
  std::size_t max_after_xoff = 0;
  int xoffs = 0;
};

void SleepUntil(double t) {
  const double d = t - Now();
  if (d > 0) std::this_thread::sleep_for(std::chrono::duration<double>(d));
}

// Reads the master side as a line of `rate` bytes a second delivers them:
// the line is busy n / rate seconds after n bytes, and idle only while
// nothing waits (so a late wake-up costs no pace). With xoff_every, sends
// XOFF after each such count, keeps reading (what still arrives was already
// on its way) and sends XON hold_ms later.
void Plotter(int master, double rate, std::size_t total, std::size_t xoff_every, int hold_ms,
             PlotterResult* out) {
  // At most 4 ms of line time is taken in one read after a late wake-up.
  const auto burst = std::max<std::size_t>(1, static_cast<std::size_t>(rate * 0.004));
  double line_free_at = Now();
  std::size_t next_xoff = xoff_every ? xoff_every : SIZE_MAX;
  double xon_at = 0;
  std::size_t after = 0;
  bool held = false;
  const double give_up = Now() + 60;
  std::vector<std::uint8_t> buf(burst);
  while (out->received < total && Now() < give_up) {
    if (held && Now() >= xon_at) {
      held = false;
      out->max_after_xoff = std::max(out->max_after_xoff, after);
      if (write(master, &kXon, 1) != 1) break;
    }
    const double now = Now();
    if (now < line_free_at) {
      SleepUntil(held ? std::min(line_free_at, xon_at) : line_free_at);
      continue;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1) <= 0) {
      line_free_at = Now();  // idle line
      continue;
    }
    const auto due = std::min(burst, static_cast<std::size_t>((Now() - line_free_at) * rate) + 1);
    const ssize_t n = read(master, buf.data(), std::min(due, total - out->received));
    if (n <= 0) break;
    const double t = Now();
    if (out->received == 0) out->first = t;
    out->received += static_cast<std::size_t>(n);
    out->last = t;
    line_free_at += static_cast<double>(n) / rate;
    if (held) after += static_cast<std::size_t>(n);
    if (!held && out->received >= next_xoff) {
      if (write(master, &kXoff, 1) != 1) break;
      ++out->xoffs;
      held = true;
      after = 0;
      xon_at = t + hold_ms / 1000.0;
      next_xoff += xoff_every;
    }
  }
  if (held) out->max_after_xoff = std::max(out->max_after_xoff, after);
}

int Run(std::int32_t baud, double seconds, std::size_t xoff_every, int hold_ms) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "Error: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  const std::string slave = ptsname(master);
  std::unique_ptr<ports::Port> port;
  ports::Status s = ports::OpenHost(ports::PortKind::kSerial, slave, "COM1 (" + slave + ")", &port);
  if (s.ok()) s = port->SetLine({baud, 8, 0, 1});
  if (!s.ok()) {
    std::fprintf(stderr, "Error: %s\n", s.message().c_str());
    return 1;
  }
  const double rate = baud / 10.0;
  const auto total = static_cast<std::size_t>(rate * seconds);
  std::vector<std::uint8_t> data(total);
  for (std::size_t i = 0; i < total; ++i) data[i] = static_cast<std::uint8_t>('A' + i % 26);

  PlotterResult plotter;
  std::thread reader(Plotter, master, rate, total, xoff_every, hold_ms, &plotter);

  const double start = Now(), cpu0 = ThreadCpu();
  std::size_t done = 0;
  bool held = false;
  while (done < total && s.ok()) {
    std::uint8_t in[64];
    std::size_t got = 0;
    if (!(s = port->Read(in, &got)).ok()) break;
    for (std::size_t i = 0; i < got; ++i) {
      if (in[i] == kXoff) held = true;
      if (in[i] == kXon) held = false;
    }
    std::size_t n = 0;
    if (!held && !(s = port->Write(std::span(data).subspan(done), &n)).ok()) break;
    done += n;
    unsigned ready = 0;
    if (n == 0) s = port->Wait(!held, 100, &ready);
  }
  if (s.ok()) s = port->Drain(5000);
  const double cpu = ThreadCpu() - cpu0, elapsed = Now() - start;
  reader.join();
  port->Close(1000);
  close(master);
  if (!s.ok()) {
    std::fprintf(stderr, "Error: %s\n", s.message().c_str());
    return 1;
  }
  const double span = plotter.last - plotter.first;
  // The first byte starts the clock: n bytes take n - 1 byte times after it.
  const double pace = span > 0 ? (static_cast<double>(plotter.received) - 1) / span / rate : 0;
  std::printf("%7d baud  %7zu bytes  %6.2f s  pace %5.1f %%  writer CPU %5.2f %% (%.3f s)", baud,
              plotter.received, elapsed, pace * 100, cpu / elapsed * 100, cpu);
  if (xoff_every) std::printf("  %d XOFF, at most %zu bytes after one", plotter.xoffs, plotter.max_after_xoff);
  std::printf("\n");
  return plotter.received == total ? 0 : 1;
}

int PlotterOnly(std::int32_t baud, std::size_t bytes, std::size_t xoff_every, int hold_ms) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "Error: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  std::printf("PTY %s\n", ptsname(master));
  std::fflush(stdout);
  const double rate = baud / 10.0;
  PlotterResult plotter;
  Plotter(master, rate, bytes, xoff_every, hold_ms, &plotter);
  close(master);
  const double span = plotter.last - plotter.first;
  const double pace = span > 0 ? (static_cast<double>(plotter.received) - 1) / span / rate : 0;
  std::printf("%7d baud  %7zu bytes  %6.2f s  pace %5.1f %%", baud, plotter.received, span, pace * 100);
  if (xoff_every) std::printf("  %d XOFF, at most %zu bytes after one", plotter.xoffs, plotter.max_after_xoff);
  std::printf("\n");
  return plotter.received == bytes ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int32_t> bauds;
  double seconds = 3;
  std::size_t xoff_every = 0;
  int hold_ms = 200;
  bool plotter_only = false;
  std::size_t bytes = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--plotter") {
      plotter_only = true;
      continue;
    }
    if (a == "--bytes" && v) {
      bytes = static_cast<std::size_t>(std::atol(v));
    } else if (a == "--baud" && v) {
      bauds.push_back(std::atoi(v));
    } else if (a == "--seconds" && v) {
      seconds = std::atof(v);
    } else if (a == "--xoff-every" && v) {
      xoff_every = static_cast<std::size_t>(std::atol(v));
    } else if (a == "--hold-ms" && v) {
      hold_ms = std::atoi(v);
    } else {
      std::fprintf(stderr,
                   "Error: usage: port_bench [--baud N]... [--seconds S] [--xoff-every BYTES] [--hold-ms MS]\n"
                   "       port_bench --plotter --baud N --bytes N [--xoff-every BYTES] [--hold-ms MS]\n");
      return 2;
    }
    ++i;
  }
  if (plotter_only) {
    if (bauds.size() != 1 || bytes == 0) {
      std::fprintf(stderr, "Error: --plotter takes one --baud and --bytes\n");
      return 2;
    }
    return PlotterOnly(bauds[0], bytes, xoff_every, hold_ms);
  }
  if (bauds.empty()) bauds = {9600, 115200};
  int rc = 0;
  for (std::int32_t b : bauds) rc |= Run(b, seconds, xoff_every, hold_ms);
  return rc;
}
