// Sending a plot to a plotter on a pseudo-terminal that reads at the pace
// of the line (baud / 10 bytes a second) and never holds: the pace the
// plotter gets, the bytes queued between program and plotter, and the
// program's CPU time while it sends.
//
// Usage: plot_send_bench [--baud N] [--seconds S] [--protocol 0..4]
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
#include "plot/sendplot.h"
#include "plot/settings.h"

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
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--baud")) baud = std::atol(argv[i + 1]);
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--protocol")) protocol = std::atoi(argv[i + 1]);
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
  Clock::time_point first{}, last{};
  std::thread plotter([&] {
    std::vector<char> buf(65536);
    Clock::time_point start{};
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
