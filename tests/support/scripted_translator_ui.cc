#include "tests/support/scripted_translator_ui.h"

#include "plot/core/errortable.h"

namespace testsupport {

std::string ScriptedTranslatorUi::Progress_text() const {
  std::string text = title + "\n";
  text += "Commands scanned: " + std::to_string(commands) + "\n";
  text += "Vectors written:  " + std::to_string(vectors) + "\n";
  if (abort_hint) text += ">>> Hit Esc to abort <<<\n";
  return text;
}

void ScriptedTranslatorUi::Output_options(plot::OutputOptions& options) {
  dialogue_shown = true;
  if (!answer_fill) return;
  options.FillRange = true;
  if (!answer_modify) return;
  options.OutRotate = answer_rotate;
  plot::Parse_range_entry(low_entry, options.OutLow);
  plot::Parse_range_entry(high_entry, options.OutHigh);
}

void ScriptedTranslatorUi::Begin_progress(std::string_view t, int help) {
  title = t;
  help_category = help;
  progress_open = true;
}

bool ScriptedTranslatorUi::Ok_to_overwrite(const std::string& path) {
  questions.push_back(path);
  if (overwrite_answers.empty()) return overwrite_default;
  const bool answer = overwrite_answers.front();
  overwrite_answers.pop_front();
  return answer;
}

void ScriptedTranslatorUi::Error(int code, const std::string& text) {
  const plot::ErrorEntry& entry = plot::Error_entry(code);
  errors.push_back({code, std::string(entry.prefix ? entry.prefix : "") + text});
}

}  // namespace testsupport
