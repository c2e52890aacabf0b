// Progress counter on the console ("Lines written: 123").
//
// On a terminal the figure is redrawn in place at most about ten times a
// second and always with its final value; otherwise only the final value is
// written, so redirected output stays small.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ConsoleCounter {
 public:
  // Writes a newline and the label.
  void Begin(std::string label);
  void Add(std::int32_t n) {
    value_ += n;
    if (tty_ && ++since_check_ >= 4096) MaybeDraw();
  }
  // Writes the final value.
  void Finish();
  std::int32_t value() const { return value_; }
  bool active() const { return active_; }

 private:
  void MaybeDraw();
  void Draw();
  std::string label_;
  std::int32_t value_ = 0;
  bool tty_ = false;
  bool active_ = false;
  unsigned since_check_ = 0;
  std::chrono::steady_clock::time_point last_;
};
