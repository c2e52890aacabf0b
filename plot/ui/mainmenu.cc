// The main menu with its banner and Current Settings panel, and the
// dispatcher that opens the selected plot for the display or the
// translator.
#include "plot/ui/mainmenu.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "common/core/filenames.h"
#include "common/screen/inigraph.h"
#include "common/windows/whelp.h"
#include "common/windows/wpickfil.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "plot/ui/contplot.h"
#include "plot/ui/display.h"
#include "plot/ui/emusel.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/parammenu.h"
#include "plot/ui/sendplot.h"
#include "plot/ui/translateui.h"

namespace plot {
namespace {

// Menu tags.
enum : int {
  kTagDirectory = 0,
  kTagSelect = 1,
  kTagSend = 2,
  kTagDisplay = 3,
  kTagTranslate = 4,
  kTagEmulation = 5,
  kTagParameters = 6,
  kTagRotation = 7,
  kTagContinuous = 8,
  kTagQuit = 53,
  kTagQuitYes = 55,
  kTagQuitNo = 56,
};

constexpr int kMainMenuHelp = 1;

int Text_attr(int colour) { return cxl::Attr(colour, 0); }

// Handle of the Current Settings window, 0 when there is none. It outlives the calls, so that
// Show_current_settings can redraw the same window after each menu action.
cxl::WHandle panel_window = 0;

void Close_current_settings() {
  if (panel_window && cxl::wisopen(panel_window)) {
    // wclose acts on the active window, so the panel has to be made active first.
    cxl::wactiv(panel_window);
    cxl::wclose();
  }
  panel_window = 0;
}

void Enable(int tag, bool on) {
  if (on)
    cxl::wmenuienab(tag);
  else
    cxl::wmenuidsab(tag);
}

void Change_default_directory() {
  const Settings s;
  cxl::showcur();
  if (cxl::wopen(11, 4, 13, 74, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), Text_attr(s.NormalTextColor()))) {
    const std::string prompt = "Enter new path: ";
    cxl::wprints(0, 0, Text_attr(s.NormalTextColor()), prompt);
    cxl::wgotoxy(0, static_cast<int>(prompt.size()));
    std::string path;
    // Escape and an empty line both leave the default directory as it was.
    const bool entered = cxl::wgetns(path, 80) == 0 && !path.empty();
    cxl::wclose();
    // Not checked here: a bad directory is reported when it is used.
    if (entered) quil.DefaultDir = Default_directory(DriveAndPath(Default_directory(path)));
  }
  cxl::hidecur();
  Show_current_settings();
}

void Select_plot_file() {
  const Settings s;
  const int bold = Text_attr(s.BoldTextColor());
  const std::string filespec = quil.DefaultDir + "*" + s.PlotExtension();
  const std::optional<std::string> chosen =
      wpickfile(5, 10, 23, 70, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), Text_attr(s.NormalTextColor()),
                s.HighlightAttr(), true, filespec, [bold] { cxl::wmessage(" ESC Aborts ", cxl::BRD_BOTTOM, 2, bold); });
  if (chosen) {
    // Stored without the extension, because plot_file() appends the plot file extension again.
    quil.SelectedPlot = PathAndName(*chosen);
    quil.DefaultDir = DriveAndPath(*chosen);
  } else if (wpickfile_status() == PickFileStatus::kBadDir) {
    Error_box(24, quil.DefaultDir);
  }
  Show_current_settings();
}

void Send_plot() {
  // Without this check the "<None>" placeholder would be used as a file name.
  if (!quil.plot_selected()) {
    Error_box(4);
    return;
  }
  Plot_file(quil.plot_file(), true, true);
}

void Display_plot() {
  if (!quil.plot_selected()) {
    Error_box(4);
    return;
  }
  Plot_control(kPlotDisplay);
  // Sets the mouse up again for the menus after the display has used graphics mode. It runs
  // whether or not the display succeeded.
  cxl::msinit();
}

void Translate_plot_to_dxf() {
  if (!quil.plot_selected()) {
    Error_box(4);
    return;
  }
  Plot_control(kPlotTranslate);
}

void Continuous_plot() {
  Continuous_plotting();
  // It may have changed the default directory and the selected plot.
  Show_current_settings();
}

void Rotation() {
  Toggle_rotation(Settings());
  Show_current_settings();
}

void Quit_confirmation() {
  const Settings s;
  const int border = Text_attr(s.MenuGraphicsColor());
  const int text = Text_attr(s.NormalTextColor());
  // Set before anything can fail, so that "No", Escape and a window that does not open all keep
  // the program running. Only the action of "Yes" clears it.
  quil.MenuAgain = true;
  if (!cxl::wopen(8, 18, 13, 62, cxl::BT_SINGLE, border, text)) return;
  cxl::wtitle(" Confirm ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  cxl::wprints(1, 3, text, "Really quit Quillrun?");
  cxl::wmenubeg(9, 51, 12, 57, cxl::BT_SINGLE, border, text);
  cxl::wmenuitm(0, 0, "No", 'N', kTagQuitNo, cxl::M_CLOSE, {}, kMainMenuHelp);
  cxl::wmenuitm(1, 0, "Yes", 'Y', kTagQuitYes, cxl::M_CLOSE, [] { quil.MenuAgain = false; }, kMainMenuHelp);
  // The bar starts on "No", so pressing Enter at once does not quit.
  cxl::wmenuend(kTagQuitNo, cxl::M_VERT | cxl::M_NOCASE, 5, 1, text, Text_attr(s.BoldTextColor()),
                Text_attr(s.UnselectableColor()), s.HighlightAttr());
  cxl::wmenuget();
  cxl::wclose();
}

// One row of the main menu table. The action is a plain function pointer, so a lambda used here
// must not capture anything.
struct Entry {
  int row;
  const char* text;
  char hot;
  int tag;
  int flags;
  void (*action)();
};

// Runs the menu once; true when it ended with Escape.
bool Run_main_menu() {
  const Settings s;
  const int bold = Text_attr(s.BoldTextColor());
  const int border = Text_attr(s.MenuGraphicsColor());
  const int text = Text_attr(s.NormalTextColor());
  const cxl::WHandle banner = cxl::wopen(0, 0, 2, 79, cxl::BT_SINGLE, border, text);
  if (banner) cxl::wcenters(0, bold, kQuilrnBanner);

  // Only a starting state: Show_current_settings enables or disables the send, display and
  // translate items by the selected plot before the menu takes its first key.
  const int off = cxl::M_NOSEL;
  const Entry entries[] = {
      {1, "Change Default Directory", 'C', kTagDirectory, 0, Change_default_directory},
      {3, "Select Plot File", 'S', kTagSelect, 0, Select_plot_file},
      {5, "Send Plot to Plotter", 'n', kTagSend, 0, Send_plot},
      {7, "Display Plot on Screen", 'D', kTagDisplay, off, Display_plot},
      {9, "Translate plot to DXF", 'T', kTagTranslate, off, Translate_plot_to_dxf},
      {11, "Select Plotter Emulation", 'E', kTagEmulation, 0, [] { Select_plotter_emulation(Show_current_settings); }},
      // The menu stays on the screen while the parameter menu runs, and
      // closes when it returns.
      {13, "Set Operating Parameters", 'P', kTagParameters, cxl::M_CLOSE, Parameter_Menu},
      {15, "Toggle Rotation", 'R', kTagRotation, 0, Rotation},
      {17, "Begin Continuous Plotting", 'B', kTagContinuous, 0, Continuous_plot},
      {19, "Quit Quillrun", 'Q', kTagQuit, cxl::M_CLOSB, Quit_confirmation},
  };
  cxl::wmenubeg(3, 0, 24, 29, cxl::BT_SINGLE, border, text, [bold] {
    cxl::wtitle(" Main Menu ", cxl::TCENTER, bold);
    cxl::wmessage(" F1 for Help ", cxl::BRD_BOTTOM, 8, bold);
  });
  for (const Entry& e : entries) cxl::wmenuitm(e.row, 0, e.text, e.hot, e.tag, e.flags, e.action, kMainMenuHelp);
  cxl::wmenuend(kTagDirectory, cxl::M_VERT | cxl::M_NOCASE, 28, 1, text, bold, Text_attr(s.UnselectableColor()),
                s.HighlightAttr());
  whelpcat(kMainMenuHelp);
  // Has to follow wmenuend, since it switches items by tag and they must be defined by then.
  Show_current_settings();
  const int tag = cxl::wmenuget();
  // A result of -1 alone does not prove Escape; the window error code tells it apart from other
  // failures.
  const bool escaped = tag == -1 && cxl::werrno() == cxl::W_ESCPRESS;
  // Panel and banner are closed after every run, so the next run opens them with the colours set
  // at that time.
  Close_current_settings();
  if (banner && cxl::wisopen(banner)) {
    cxl::wactiv(banner);
    cxl::wclose();
  }
  return escaped;
}

}  // namespace

void Show_current_settings() {
  const Settings s;
  const int text = Text_attr(s.NormalTextColor());
  // An open panel is cleared and written again in place; a new window is opened only when there is
  // none.
  if (panel_window && cxl::wisopen(panel_window)) {
    cxl::wactiv(panel_window);
    cxl::wclear();
  } else {
    panel_window = cxl::wopen(kPanelTop, kPanelLeft, kPanelBottom, kPanelRight, cxl::BT_SINGLE,
                              Text_attr(s.MenuGraphicsColor()), text);
    if (!panel_window) return;
    cxl::wtitle(" Current Settings ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  }
  for (const PanelLine& line : Current_settings_lines(quil, s)) cxl::wprints(line.row, line.col, text, line.text);
  const bool selected = quil.plot_selected();
  // Done on each redraw, so the three items that need a plot follow the selection as soon as the
  // panel shows it.
  Enable(kTagSend, selected);
  Enable(kTagDisplay, selected);
  Enable(kTagTranslate, selected);
}

void Main_menu() {
  // Escape runs the menu again whatever MenuAgain says. After any other ending MenuAgain decides,
  // so confirming the quit ends the loop.
  while (Run_main_menu() || quil.MenuAgain) {
  }
}

bool Plot_control(int operation) {
  const std::string path = quil.plot_file();
  // Owns the file for the whole operation. The translator job and the display only borrow the
  // pointer, so both must be finished before this function returns.
  dos::File plot = dos::Open(path, "rb");
  if (!plot) {
    Error_box(0, Short_Name(path, 40));
    return false;
  }
  // Translation returns from here without saving the screen or starting graphics mode. Any other
  // operation value goes on to the display.
  if (operation == kPlotTranslate) {
    TranslateJob job;
    job.plot = plot.get();
    job.plot_path = quil.SelectedPlot;
    job.directory = quil.DefaultDir;
    job.OutputIsDxf = true;
    WindowTranslatorUi ui;
    return Translate_plot(job, Translator_settings(), ui).end == TranslateResult::End::Completed;
  }
  // Must be saved before graphics mode starts, because the mode change destroys the text screen.
  // Display_mode receives it to put it back, and it stays alive until that call returns.
  const std::unique_ptr<cxl::SavedScreen> text_screen = cxl::ssave();
  if (!text_screen) {
    Error_box(20, "Main Screen Save");
    return false;
  }
  if (!dosprog::StartGraphicsMode(Settings().ScreenType(), dosprog::GraphicsProfile{false})) {
    Error_box(2);
    // The failed start may already have disturbed the screen, so the text screen is put back once
    // the error box has closed.
    cxl::srestore(*text_screen);
    return false;
  }
  return Display_mode(plot.get(), *text_screen);
}

}  // namespace plot
