/*
 * Reads past commands that are not acted on, along with their parameters, and tells a listener
 * what went by. Skip_command sorts the token into a kind, and a Skipper then consumes the
 * parameters by the rule of the dialect and slot. The listener hears the command before its text.
 * A reader that meets a character of the next command pushes it back, so the next token starts
 * whole.
 */
#include "plot/core/ignored.h"

namespace plot {
namespace {

class Skipper {
 public:
  Skipper(PlotReader& r, IgnoredListener* listener) : r_(r), listener_(listener) {}

  int Get() { return r_.Get(); }
  // The listener may be null. Callers test for the end of the file first, as the cast would turn
  // that into a character.
  void Pass(int c) {
    if (listener_) listener_->Ignored_text(static_cast<unsigned char>(c));
  }

  // Up to the terminator (consumed), a letter (pushed back) or the end.
  void To_command(bool quoted_strings) {
    for (;;) {
      const int c = Get();
      if (c == PlotReader::kEnd || c == r_.terminator()) return;
      if (Is_letter(c)) {
        r_.Unget();
        return;
      }
      Pass(c);
      // The rest of the string is taken here, so that a ';' or a letter inside the quotes does not
      // end the skipping.
      if (quoted_strings && c == '"') Quoted_rest();
    }
  }

  // After an opening '"': through the closing one.
  void Quoted_rest() {
    for (;;) {
      const int c = Get();
      if (c == PlotReader::kEnd) return;
      Pass(c);
      if (c == '"') return;
    }
  }

  // Up to and including `stop`, or the end.
  void Through(int stop) {
    for (;;) {
      const int c = Get();
      if (c == PlotReader::kEnd || c == stop) return;
      Pass(c);
    }
  }

  // Blanks are passed first to see whether the comment opens with a quote. A quoted comment may
  // hold the terminator; an unquoted one ends at it, and letters do not stop it.
  void Comment() {
    int c = Get();
    while (c == ' ' || c == '\r' || c == '\n') {
      Pass(c);
      c = Get();
    }
    if (c == PlotReader::kEnd || c == r_.terminator()) return;
    Pass(c);
    if (c == '"') {
      Quoted_rest();
      To_command(true);
    } else {
      Through(r_.terminator());
    }
  }

  // The symbol is taken before To_command, which would take a letter such as the A of "SMA;" for
  // the next command.
  void Symbol() {
    const int c = Get();
    if (c == PlotReader::kEnd || c == r_.terminator()) return;
    Pass(c);
    To_command(true);
  }

  void Label(int label_terminator) {
    Read_label_text(r_, label_terminator, [this](unsigned char c) {
      Pass(c);
      return true;
    });
    To_command(true);
  }

  // DM/PL and SPGL: numbers with their blanks and separators.
  void Numbers() {
    // When the terminator is a blank it cannot end the numbers, because blanks also separate them.
    const bool terminator_ends = r_.terminator() != ' ';
    for (;;) {
      const int c = Get();
      if (c == PlotReader::kEnd) return;
      if (terminator_ends && c == r_.terminator()) return;
      if (!(Is_number_start(c) || c == ' ' || c == ',' || c == '\r' || c == '\n')) {
        r_.Unget();
        return;
      }
      Pass(c);
    }
  }

 private:
  PlotReader& r_;
  IgnoredListener* listener_;
};

}  // namespace

SkipResult Skip_command(PlotReader& r, const PlotState& state, const Token& token, IgnoredListener* listener) {
  if (token.end) return {CommandKind::End, -1};
  const PlotDialect dialect = r.dialect();
  Skipper skip(r, listener);
  // This test comes before the table search, so the first character alone decides for the output
  // family.
  if (token.first() == static_cast<unsigned char>(Slot_text(dialect, kSlotOutputFamily)[0])) {
    if (listener) listener->Ignored_command(token, kSlotOutputFamily);
    if (dialect == PlotDialect::DMPL) {
      // Numbers after the command are its parameters, never a coordinate
      // pair.
      skip.Through(r.terminator());
      skip.Numbers();
    } else {
      skip.To_command(false);
    }
    return {CommandKind::OutputFamily, kSlotOutputFamily};
  }
  const int slot = Find_slot(dialect, token.view());
  if (slot < 0) return {CommandKind::Unknown, -1};
  if (listener) listener->Ignored_command(token, slot);
  if (dialect != PlotDialect::HPGL) {
    skip.Numbers();
  } else {
    switch (Parameter_kind(dialect, slot)) {
      case ParameterKind::Numbers: skip.To_command(true); break;
      case ParameterKind::Comment: skip.Comment(); break;
      case ParameterKind::Label: skip.Label(state.LabelTerm); break;
      case ParameterKind::Symbol: skip.Symbol(); break;
    }
  }
  return {CommandKind::Ignored, slot};
}

}  // namespace plot
