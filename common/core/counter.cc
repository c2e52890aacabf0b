#include "common/core/counter.h"

#include <cstdio>

#include "platform/dos/console.h"

void ConsoleCounter::Begin(std::string label) {
  label_ = std::move(label);
  tty_ = dos::StdoutIsTerminal();
  active_ = true;
  std::printf("\n%s", label_.c_str());
  if (tty_) std::fflush(stdout);
  last_ = std::chrono::steady_clock::now();
}

void ConsoleCounter::MaybeDraw() {
  since_check_ = 0;
  auto now = std::chrono::steady_clock::now();
  if (now - last_ >= std::chrono::milliseconds(100)) {
    last_ = now;
    Draw();
  }
}

void ConsoleCounter::Draw() {
  std::printf("\r%s %ld", label_.c_str(), static_cast<long>(value_));
  std::fflush(stdout);
}

void ConsoleCounter::Finish() {
  if (!active_) return;
  active_ = false;
  if (tty_)
    Draw();
  else
    std::printf(" %ld", static_cast<long>(value_));
}
