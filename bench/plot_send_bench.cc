// Sending a plot to a plotter on a pseudo-terminal that reads at the pace
// of the line (baud / 10 bytes a second) and never holds: the pace the
// plotter gets, the bytes queued between program and plotter, and the
// program's CPU time while it sends.
//
// Usage: plot_send_bench [--baud N] [--seconds S] [--protocol 0..4] [--probe 1]
//
// With --probe the plotter sends XOFF half way, takes whatever still comes
// for 200 ms and counts it (the bytes in flight after an XOFF), then XON.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "plot/ui/sendplot.h"
#include "plot/core/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Thread_cpu_s() {
  struct rusage u;
  ::getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  long baud = 9600;
  double seconds = 5;
  int protocol = 1;
  bool probe = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--baud")) baud = std::atol(argv[i + 1]);
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--protocol")) protocol = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--probe")) probe = std::atoi(argv[i + 1]) != 0;
  }
  const double rate = static_cast<double>(baud) / 10.0;
  const std::size_t size = static_cast<std::size_t>(rate * seconds);

  int master = -1, slave = -1;
  char name[256];
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  ::setenv("DOSPC_COM1", name, 1);
  const std::filesystem::path plot =
      std::filesystem::temp_directory_path() / ("plot_send_bench_" + std::to_string(::getpid()) + ".plt");
  {
    std::ofstream out(plot, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>('0' + i % 40));  // never XON or XOFF
  }

  dospc::HeadlessOptions options;
  options.script = "{after:2000000000}";  // keys never come; the send asks none
  std::string error;
  auto backend = dospc::MakeHeadlessBackend(options, error);
  dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
  plot::Settings s;
  s.set_CommPort(1);
  s.set_BaudRate(static_cast<std::int32_t>(baud));
  s.set_DataBits(8);
  s.set_Parity(0);
  s.set_StopBits(1);
  s.set_Protocol(protocol);
  s.set_HeaderFile("");
  s.set_TrailerFile("");
  s.set_DeleteWhenPlotting(false);

  // The plotter: takes what the line would have carried by now, no more.
  std::atomic<bool> done{false};
  std::size_t received = 0;
  int max_queued = 0;
  long after_xoff = -1;
  Clock::time_point first{}, last{};
  std::thread plotter([&] {
    std::vector<char> buf(65536);
    Clock::time_point start{};
    if (probe) {
      // Unpaced until half way, then XOFF; what arrives in the next 200 ms
      // was already on its way.
      while (received < size / 2) {
        const ssize_t n = ::read(master, buf.data(), std::min(buf.size(), size / 2 - received));
        if (n <= 0) return;
        received += static_cast<std::size_t>(n);
      }
      const char xoff = 19, xon = 17;
      (void)!::write(master, &xoff, 1);
      after_xoff = 0;
      const Clock::time_point until = Clock::now() + std::chrono::milliseconds(200);
      for (Clock::time_point now; (now = Clock::now()) < until;) {
        struct pollfd p = {master, POLLIN, 0};
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
        if (::poll(&p, 1, std::max(ms, 1)) <= 0) continue;
        const ssize_t n = ::read(master, buf.data(), buf.size());
        if (n <= 0) return;
        after_xoff += n;
        received += static_cast<std::size_t>(n);
      }
      (void)!::write(master, &xon, 1);
      while (received < size) {
        const ssize_t n = ::read(master, buf.data(), buf.size());
        if (n <= 0) return;
        received += static_cast<std::size_t>(n);
      }
      return;
    }
    while (!done || received < size) {
      struct pollfd p = {master, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) {
        if (done) break;
        continue;
      }
      int queued = 0;
      ::ioctl(master, FIONREAD, &queued);
      max_queued = std::max(max_queued, queued);
      const Clock::time_point now = Clock::now();
      // The line starts with the first byte: one byte's time already gone.
      if (start == Clock::time_point{}) start = first = now - std::chrono::microseconds(static_cast<long>(1e6 / rate) + 1);
      const double due = std::chrono::duration<double>(now - start).count() * rate;
      const std::size_t allowed = due > static_cast<double>(received) ? static_cast<std::size_t>(due) - received : 0;
      if (allowed == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      const ssize_t n = ::read(master, buf.data(), std::min(allowed, buf.size()));
      if (n <= 0) break;
      received += static_cast<std::size_t>(n);
      last = Clock::now();
    }
  });

  const double cpu0 = Thread_cpu_s();
  const Clock::time_point t0 = Clock::now();
  const int ok = plot::Plot_file(plot.string(), false, false);
  const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = Thread_cpu_s() - cpu0;
  done = true;
  plotter.join();
  std::filesystem::remove(plot);

  if (probe) {
    std::printf("baud %ld, protocol %d: %zu of %zu bytes (ok %d); after the XOFF %ld more bytes came\n", baud, protocol,
                received, size, ok, after_xoff);
    return ok && received == size ? 0 : 1;
  }
  const double span = std::chrono::duration<double>(last - first).count();
  std::printf("baud %ld, protocol %d: %zu of %zu bytes, sent in %.2f s (ok %d)\n", baud, protocol, received, size,
              elapsed, ok);
  std::printf("pace: %.1f %% of the line (%.0f bytes/s of %.0f)\n", 100.0 * static_cast<double>(received) / span / rate,
              static_cast<double>(received) / span, rate);
  std::printf("queued between program and plotter: at most %d bytes\n", max_queued);
  std::printf("program CPU while sending: %.3f s, %.2f %% of the elapsed time\n", cpu, 100.0 * cpu / elapsed);
  ::close(slave);
  ::close(master);
  return ok && received == size ? 0 : 1;
}
