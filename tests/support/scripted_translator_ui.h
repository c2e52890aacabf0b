// The translator's dialogues answered from a script, for tests, fuzzing and
// benchmarks of the translation.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "plot/core/translate.h"

namespace testsupport {

// A TranslatorUi without windows: answers come from the script, what would
// be shown is kept.
class ScriptedTranslatorUi : public plot::TranslatorUi {
 public:
  // Answers, used in order. An empty queue answers `overwrite_default`.
  std::deque<bool> overwrite_answers;
  bool overwrite_default = true;
  // The Output Options dialogue: the answers to its questions in order
  // (fill, modify, rotated) and the two range entries.
  bool answer_fill = false, answer_modify = false, answer_rotate = false;
  std::string low_entry, high_entry;
  // Esc on the n-th poll (1 = the first); 0 never.
  std::int64_t abort_on_poll = 0;

  // What was shown.
  std::string title;
  int help_category = -1;
  std::int32_t commands = 0, vectors = 0;
  bool abort_hint = false, progress_open = false, dialogue_shown = false;
  std::int64_t polls = 0;
  std::vector<std::string> questions;  // paths asked about
  struct Shown {
    int code;
    std::string message;  // prefix and text
  };
  std::vector<Shown> errors;
  std::vector<std::string> sent;

  // The progress window's rows as text.
  std::string Progress_text() const;

  void Output_options(plot::OutputOptions& options) override;
  void Begin_progress(std::string_view t, int help) override;
  void Commands_scanned(std::int32_t count) override { commands = count; }
  void Vectors_written(std::int32_t count) override { vectors = count; }
  void Abort_hint() override { abort_hint = true; }
  bool Abort_requested() override { return ++polls == abort_on_poll; }
  void End_progress() override { progress_open = false; }
  bool Ok_to_overwrite(const std::string& path) override;
  void Error(int code, const std::string& text) override;
  void Send_zoomed_plot(const std::string& path) override { sent.push_back(path); }
};

}  // namespace testsupport
