/*
 * Shows the translator's dialogues in cxl windows and gathers its settings from the settings
 * block. A progress run is Begin_progress, then counter updates and abort polls, then
 * End_progress; these share the window handle, the latest counts and the time of the last redraw.
 * The output options and the overwrite question open a window of their own and close it before
 * returning. Help categories are pushed and popped in pairs, so an added early return has to keep
 * that balance.
 */
#include "plot/ui/translateui.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "common/windows/wpickstr.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/sendplot.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

int Text_attr(int colour) { return cxl::Attr(colour, 0); }

// Help category of the overwrite question.
constexpr int kOverwriteHelp = 47;

// Y or N in either case, echoed as the capital; other keys sound the bell.
bool Yes_or_no() {
  for (;;) {
    // The mask keeps the character byte, so the comparison works whatever the upper byte of the
    // key code holds. Esc and Enter only beep: the question cannot be left unanswered.
    const int ch = cxl::getxch() & 0xFF;
    if (ch == 'y' || ch == 'Y' || ch == 'n' || ch == 'N') {
      const bool yes = ch == 'y' || ch == 'Y';
      cxl::wputc(yes ? 'Y' : 'N');
      return yes;
    }
    dospc::Machine().Beep();
  }
}

std::string Point_text(PlotPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

TranslatorSettings Translator_settings() {
  const Settings s;
  TranslatorSettings t;
  t.AspectCorrection = s.AspectCorrection();
  t.LogIgnored = s.LogIgnored();
  t.BinaryDxf = s.BinaryDxf();
  t.FatPolylines = s.FatPolylines();
  t.DxfScale = s.DxfScale();
  t.PlotExtension = s.PlotExtension();
  // Pens count from 0 here, and each colour is narrowed to 16 bits.
  for (int pen = 0; pen < kPenCount; ++pen) t.PenColor[static_cast<std::size_t>(pen)] = static_cast<std::int16_t>(s.PenColor(pen));
  t.Emulation = s.CurrentEmulation();
  return t;
}

// End_progress may run twice: the first call resets the counts, the help flag and the handle, so a
// second finds nothing to do.
WindowTranslatorUi::~WindowTranslatorUi() { End_progress(); }

void WindowTranslatorUi::Print(int row, int col, std::string_view text) {
  // Text is dropped when there is no window. The window is activated first because wprints takes
  // no handle and another window may have been opened since.
  if (!progress_ || !cxl::wisopen(progress_)) return;
  cxl::wactiv(progress_);
  cxl::wprints(row, col, Text_attr(Settings().NormalTextColor()), text);
}

void WindowTranslatorUi::Output_options(OutputOptions& options) {
  const Settings s;
  const int text = Text_attr(s.NormalTextColor());
  // If the window cannot open, the options go back as they came in.
  if (!cxl::wopen(5, 5, 15, 75, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), text)) return;
  cxl::wtitle(" Output Options ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  cxl::showcur();
  whelppcat(2);
  auto ask = [&](int row, std::string_view prompt, int help) {
    whelpcat(help);
    cxl::wprints(row, 1, text, prompt);
    cxl::wgotoxy(row, 1 + static_cast<int>(prompt.size()));
    return Yes_or_no();
  };
  // Shows the current point in brackets as the default. When wgetns returns nonzero, the entry is
  // not parsed and the point stays as it was.
  auto range = [&](int row, const char* what, PlotPoint& point) {
    whelpcat(39);
    const std::string prompt = std::string("Enter ") + what + " point of plotting range [" + Point_text(point) + "]: ";
    cxl::wprints(row, 1, text, prompt);
    cxl::wgotoxy(row, 1 + static_cast<int>(prompt.size()));
    std::string entry;
    if (cxl::wgetns(entry, 40) == 0) Parse_range_entry(entry, point);
  };
  // Answering No skips all the other questions and leaves FillRange untouched; rotation and range
  // are asked only after a second Yes.
  if (ask(1, "Scale plot to fill drawing [Y/N]? ", 2)) {
    options.FillRange = true;
    if (ask(3, "Do you wish to modify plotter parameters [Y/N]? ", 85)) {
      options.OutRotate = ask(5, "Are plots to be rotated 90 degrees [Y/N]? ", 4);
      range(7, "low", options.OutLow);
      range(8, "high", options.OutHigh);
    }
  }
  // Matches the single whelppcat above; the whelpcat calls in between have no pop of their own.
  whelpopc();
  cxl::wclose();
  cxl::hidecur();
}

void WindowTranslatorUi::Begin_progress(std::string_view title, int help_category) {
  const Settings s;
  progress_ = cxl::wopen(10, 15, 17, 65, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), Text_attr(s.NormalTextColor()));
  if (!progress_) return;
  cxl::wtitle(title, cxl::TCENTER, Text_attr(s.BoldTextColor()));
  whelppcat(help_category);
  // Set only once the window is open and the category pushed, so End_progress pops exactly what
  // was pushed here.
  help_pushed_ = true;
  // Both labels are 18 characters wide, so the numbers start at column 10 + 18 = 28, where
  // Draw_counters overwrites them.
  Print(1, 10, "Commands scanned: 0");
  Print(2, 10, "Vectors written:  0");
}

// The counters change with every command; the window shows them about ten
// times a second and always with their final values.
void WindowTranslatorUi::Commands_scanned(std::int32_t count) {
  commands_ = count;
  Draw_counters(false);
}

void WindowTranslatorUi::Vectors_written(std::int32_t count) {
  vectors_ = count;
  Draw_counters(false);
}

void WindowTranslatorUi::Draw_counters(bool final_values) {
  if (commands_ < 0 && vectors_ < 0) return;
  const auto now = std::chrono::steady_clock::now();
  // Counts arriving at 0, 40 and 120 ms are drawn at 0 and 120; the one at 40 is only stored.
  // drawn_ lets the first through, as last_draw_ holds no real time yet.
  if (!final_values && drawn_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
  drawn_ = true;
  last_draw_ = now;
  if (commands_ >= 0) Print(1, 28, std::to_string(commands_));
  if (vectors_ >= 0) Print(2, 28, std::to_string(vectors_));
}

void WindowTranslatorUi::Abort_hint() {
  if (!progress_ || !cxl::wisopen(progress_)) return;
  cxl::wactiv(progress_);
  cxl::wcenters(4, Text_attr(Settings().BoldTextColor()), ">>> Hit Esc to abort <<<");
}

bool WindowTranslatorUi::Abort_requested() {
  // A glance, so that keys meant for the next question stay queued.
  dospc::PC& pc = dospc::Machine();
  // At most one key is taken per call. F1 opens the help and the run goes on; keys other than Esc
  // are discarded.
  if (!pc.BusyKeyWaiting()) return false;
  const std::uint16_t key = pc.ReadKey();
  if (key == dospc::kKeyF1) help_handler();
  return key == dospc::kKeyEsc;
}

void WindowTranslatorUi::End_progress() {
  // The final counts must be drawn before they are reset and while the window is still open.
  Draw_counters(true);
  commands_ = vectors_ = -1;
  drawn_ = false;
  if (help_pushed_) whelpopc();
  help_pushed_ = false;
  if (progress_ && cxl::wisopen(progress_)) {
    cxl::wactiv(progress_);
    cxl::wclose();
  }
  progress_ = 0;
}

bool WindowTranslatorUi::Ok_to_overwrite(const std::string& path) {
  if (!dos::Exists(path)) return true;
  const Settings s;
  const int border = Text_attr(s.MenuGraphicsColor());
  const int text = Text_attr(s.NormalTextColor());
  whelppcat(kOverwriteHelp);
  int choice = -1;
  if (cxl::wopen(10, 8, 15, 72, cxl::BT_SINGLE, border, text)) {
    cxl::wtitle(" File Already Exists! ", cxl::TCENTER, cxl::Attr(12, 0));
    cxl::wprints(1, 1, text, "OK to overwrite file: " + Short_Name(path, 37) + "? ");
    choice = wpickstr(11, 67, 14, 71, cxl::BT_SINGLE, border, text, s.HighlightAttr(), {"No", "Yes"}, 0);
    cxl::wclose();
  }
  whelpopc();
  // Index 1 is "Yes". A window that failed to open leaves -1, which counts as a refusal.
  return choice == 1;
}

void WindowTranslatorUi::Error(int code, const std::string& text) { Error_box(code, text); }

void WindowTranslatorUi::Send_zoomed_plot(const std::string& path) {
  // The result can be dropped because Plot_file shows its own error boxes. It also adds the header
  // and trailer files, and deletes the plot if the settings ask for that.
  Plot_file(path, true, true);
}

}  // namespace plot
