/*
 * Holds the shared menu state and converts between it and what the user types or sees.
 * Parse_command_line splits the last argument into SelectedPlot and DefaultDir, both in upper
 * case, and returns what is to be done with the plot; plot_file() later turns the selection back
 * into a file name. Current_settings_lines only reads state and settings, while Toggle_rotation
 * writes to the settings.
 */
#include <algorithm>
#include <cctype>

#include "common/core/filenames.h"
#include "platform/dos/dosfs.h"
#include "plot/ui/mainmenu.h"

namespace plot {

Quilrn quil;

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  // The lambda takes an unsigned char because toupper is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string Point(PlotPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

// Right after parsing, both sides of the comparison come from the same argument, so the typed name
// wins. Once SelectedPlot changes they differ, and the extension from the settings is appended.
std::string Quilrn::plot_file() const {
  // A plot chosen since (the pick list) has its own name.
  if (!NamedPlotFile.empty() && Upper(PathAndName(NamedPlotFile)) == SelectedPlot) return NamedPlotFile;
  return SelectedPlot + Settings().PlotExtension();
}

std::string Default_directory(std::string_view directory) {
  std::string dir = Upper(directory);
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) {
    // The separator follows the style already in the path: "C:\PLOTS" gains a backslash, while
    // "plots" becomes "PLOTS/". A path mixing both kinds gets a slash, and an empty one becomes
    // "/".
    dir += dir.find('\\') != std::string::npos && dir.find('/') == std::string::npos ? '\\' : '/';
  }
  return dir;
}

// The list must not contain the program name, since an empty list means the menu and a single
// entry means display.
CommandAction Parse_command_line(const std::vector<std::string>& args, Quilrn& state) {
  if (args.empty()) return CommandAction::kMenu;
  const std::string& plot = args.back();
  state.SelectedPlot = Upper(PathAndName(plot));
  state.DefaultDir = Upper(DriveAndPath(plot));
  // "cp.hp" names a plot of its own extension when that file exists;
  // otherwise the plot file extension is added as for any selected plot.
  state.NamedPlotFile.clear();
  if (dos::Exists(plot) && !dos::IsDirectory(plot)) state.NamedPlotFile = Upper(plot);
  if (args.size() == 1) return CommandAction::kDisplay;
  // Only the argument directly before the plot counts as the option. With an unknown one the
  // result is kNothing, but the state has already been changed.
  const std::string option = Upper(args[args.size() - 2]);
  if (option == "-P") return CommandAction::kSend;
  if (option == "-D") return CommandAction::kTranslate;
  return CommandAction::kNothing;
}

std::vector<PanelLine> Current_settings_lines(const Quilrn& state, const Settings& settings) {
  const PlotterEmulation e = settings.CurrentEmulation();
  std::vector<PanelLine> lines = {
      {1, 1, "Default Dir:   " + Short_Path(state.DefaultDir, 30)},
      {3, 1, "Selected Plot: " + Short_Name(state.SelectedPlot == kNoPlot ? "" : state.SelectedPlot, 30)},
      {5, 1, "Plotter Emulation:"},
      {6, 5, "Model:      " + std::string(e.model_name())},
  };
  const char letter = e.interface_letter();
  // Letters other than H and S fall through to DM/PL.
  lines.push_back({7, 5, letter == 'H' ? "Interface:  HPGL" : letter == 'S' ? "Interface:  SPGL" : "Interface:  DM/PL"});
  lines.push_back({8, 5, "Size:       " + std::string(e.size_code())});
  lines.push_back({9, 5, e.rotate == 1 ? "Rotation:   Yes" : "Rotation:   No"});
  lines.push_back({10, 5, "LowRange:   " + Point(e.low)});
  lines.push_back({11, 5, "HighRange:  " + Point(e.high)});
  if (letter == 'H') {
    const bool entered = e.scaling_points_entered();
    lines.push_back({12, 5, "Default P1: " + (entered ? Point(e.P1) : std::string("Not Entered"))});
    lines.push_back({13, 5, "Default P2: " + (entered ? Point(e.P2) : std::string("Not Entered"))});
  }
  // The row is fixed, so without the two HPGL lines rows 12 and 13 simply stay blank.
  lines.push_back({15, 1, "Printer: "});
  lines.push_back({16, 5, settings.PrinterName()});
  return lines;
}

void Toggle_rotation(Settings settings) {
  PlotterEmulation e = settings.CurrentEmulation();
  // Anything but 1 counts as off and turns into 1.
  e.rotate = e.rotate == 1 ? 0 : 1;
  settings.set_CurrentEmulation(e);
}

}  // namespace plot
