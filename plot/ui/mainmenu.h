// Quillrun's spine: the program state the main menu works on, the command
// line, the Current Settings panel and the main menu itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/core/settings.h"

namespace plot {

inline constexpr char kQuilrnBanner[] = "Quillrun Version 1.0 - Pen plotter file manager";
inline constexpr char kNoPlot[] = "<None>";

struct Quilrn {
  // Drive, path and bare name of the plot, without extension; the file
  // opened is this followed by the plot file extension.
  std::string SelectedPlot = kNoPlot;
  // Upper case, always ending in a separator.
  std::string DefaultDir;
  // Run the main menu again when it returns.
  bool MenuAgain = false;
  // The plot file named on the command line when it exists as named (its
  // own extension kept, "CP.HP"); used while it is still the selected plot.
  std::string NamedPlotFile;

  bool plot_selected() const { return SelectedPlot != kNoPlot; }
  // The selected plot followed by the plot file extension, or the file
  // named on the command line as it exists.
  std::string plot_file() const;
};

extern Quilrn quil;

// `directory` upper-cased with a separator appended when it has none (the
// separator style the path already uses, '/' by default).
std::string Default_directory(std::string_view directory);

// What the command line asks for.
enum class CommandAction { kMenu, kDisplay, kSend, kTranslate, kNothing };
// Reads the arguments after the program name. With a plot named, sets the
// selected plot and the default directory from it.
CommandAction Parse_command_line(const std::vector<std::string>& args, Quilrn& state);

// One line of the Current Settings panel: inner row and column, text.
struct PanelLine {
  int row;
  int col;
  std::string text;
};
std::vector<PanelLine> Current_settings_lines(const Quilrn& state, const Settings& settings);

// The panel's window. Its 18 rows of the original layout hold 16 inside the
// border, one fewer than the panel's lines need (its last, the printer name,
// is at inner row 16): the window reaches one row further down, to row 23,
// still above the main menu's bottom border.
inline constexpr int kPanelTop = 5, kPanelLeft = 30, kPanelBottom = 23, kPanelRight = 79;

// "Toggle Rotation": the current emulation's rotation flag becomes 0 if it
// was 1, else 1.
void Toggle_rotation(Settings settings);

// Draws (or redraws) the Current Settings panel.
void Show_current_settings();

// The main menu, run until the user quits.
void Main_menu();

// Opens the selected plot and displays it, or translates the whole plot to
// DXF. A failure is reported in the error box and ends the operation; false
// when the plot could not be opened or shown, or the translation did not
// complete (failed, aborted, overwrite declined).
inline constexpr int kPlotTranslate = 1;
inline constexpr int kPlotDisplay = 2;
bool Plot_control(int operation);

}  // namespace plot
