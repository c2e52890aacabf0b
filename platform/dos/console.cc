#include "platform/dos/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace dos {
namespace {

BreakHandler g_handler = nullptr;
bool g_raw_active = false;
struct termios g_saved;

void RestoreTerminal() {
  if (g_raw_active) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_raw_active = false;
  }
}

void OnSignal(int) {
  RestoreTerminal();
  if (g_handler) g_handler();
  ::_exit(0);
}

}  // namespace

void WriteRaw(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void SetBreakHandler(BreakHandler handler) {
  g_handler = handler;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
}

void RaiseBreak() {
  RestoreTerminal();
  if (g_handler) g_handler();
}

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int ReadConsoleKey() {
  unsigned char c = 0;
  ssize_t n;
  if (::isatty(STDIN_FILENO)) {
    if (::tcgetattr(STDIN_FILENO, &g_saved) == 0) {
      struct termios raw = g_saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl-C still breaks
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      g_raw_active = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    n = ::read(STDIN_FILENO, &c, 1);
    RestoreTerminal();
  } else {
    n = ::read(STDIN_FILENO, &c, 1);
  }
  if (n == 1) return c;
  RaiseBreak();
  return -1;
}

}  // namespace dos
