// The translator's dialogues on the text-window toolkit: the progress
// window, the Output Options dialogue, the overwrite question and the
// error box.
#pragma once

#include <chrono>

#include "platform/cxl/cxl.h"
#include "plot/core/translate.h"

namespace plot {

class WindowTranslatorUi : public TranslatorUi {
 public:
  ~WindowTranslatorUi() override;

  void Output_options(OutputOptions& options) override;
  void Begin_progress(std::string_view title, int help_category) override;
  void Commands_scanned(std::int32_t count) override;
  void Vectors_written(std::int32_t count) override;
  void Abort_hint() override;
  bool Abort_requested() override;
  void End_progress() override;
  bool Ok_to_overwrite(const std::string& path) override;
  void Error(int code, const std::string& text) override;
  void Send_zoomed_plot(const std::string& path) override;

 private:
  void Print(int row, int col, std::string_view text);
  void Draw_counters(bool final_values);
  cxl::WHandle progress_ = 0;
  std::int32_t commands_ = -1;  // -1: not shown yet
  std::int32_t vectors_ = -1;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_draw_;
  bool help_pushed_ = false;
};

// The translator's settings from the program's settings block.
TranslatorSettings Translator_settings();

}  // namespace plot
