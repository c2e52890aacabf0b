// The spine's state: command line, default directory, the Current Settings
// panel and the rotation toggle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/ui/mainmenu.h"

namespace {

using plot::CommandAction;

TEST(QuilrnCommandLine, SelectsThePlotAndDispatches) {
  struct Case {
    std::vector<std::string> args;
    CommandAction action;
    const char* plot;
    const char* dir;
  };
  const Case cases[] = {
      {{}, CommandAction::kMenu, "<None>", ""},
      {{"drawings\\part1.plt"}, CommandAction::kDisplay, "DRAWINGS\\PART1", "DRAWINGS\\"},
      {{"-d", "part1"}, CommandAction::kTranslate, "PART1", ""},
      {{"-P", "c:/plots/x.hpg"}, CommandAction::kSend, "C:/PLOTS/X", "C:/PLOTS/"},
      {{"-x", "part1"}, CommandAction::kNothing, "PART1", ""},
      {{"a", "-p", "b"}, CommandAction::kSend, "B", ""},  // the option is the argument before the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    // A new state for each row, so that an empty directory expected here can't be one left by the
    // row before.
    plot::Quilrn state;
    EXPECT_EQ(plot::Parse_command_line(c.args, state), c.action);
    EXPECT_EQ(state.SelectedPlot, c.plot);
    EXPECT_EQ(state.DefaultDir, c.dir);
  }
  // The separator added at the end is the one the path already uses, and one already there is not
  // doubled.
  EXPECT_EQ(plot::Default_directory("/home/ann/plots"), "/HOME/ANN/PLOTS/");
  EXPECT_EQ(plot::Default_directory("C:\\DWG"), "C:\\DWG\\");
  EXPECT_EQ(plot::Default_directory("C:\\DWG\\"), "C:\\DWG\\");
}

// Row, column and text joined in one string, so a single comparison checks both place and wording.
// The tests below pick lines by list index, not by screen row: index 4 is the interface, 9 and 10
// are P1 and P2.
std::vector<std::string> Texts(const plot::Quilrn& state, const plot::Settings& s) {
  std::vector<std::string> out;
  for (const auto& line : plot::Current_settings_lines(state, s))
    out.push_back(std::to_string(line.row) + ":" + std::to_string(line.col) + ":" + line.text);
  return out;
}

TEST(CurrentSettingsPanel, EveryRowFitsItsWindow) {
  // A copy, so the changes below don't reach the shared SettingsBlock.
  plot::SettingsBytes bytes = plot::SettingsBlock;
  plot::Settings s(bytes);
  plot::Quilrn state;
  state.DefaultDir = "C:\\DWG\\";
  const std::vector<std::string> shipped = {
      "1:1:Default Dir:   C:\\DWG\\",   "3:1:Selected Plot: <None>",   "5:1:Plotter Emulation:",
      "6:5:Model:      HP7475",         "7:5:Interface:  HPGL",        "8:5:Size:       A",
      "9:5:Rotation:   No",             "10:5:LowRange:   0,0",        "11:5:HighRange:  10720,8168",
      "12:5:Default P1: 250,596",       "13:5:Default P2: 10250,7796", "15:1:Printer: ",
      "16:5:Epson FX-85             ",
  };
  EXPECT_EQ(Texts(state, s), shipped);
  const int inner_rows = plot::kPanelBottom - plot::kPanelTop - 1;
  const int inner_cols = plot::kPanelRight - plot::kPanelLeft - 1;
  for (const auto& line : plot::Current_settings_lines(state, s)) {
    EXPECT_LT(line.row, inner_rows) << line.text;
    EXPECT_LE(line.col + static_cast<int>(line.text.size()), inner_cols) << line.text;
  }

  // Rotation toggled, an SPGL plotter, a DM/PL one, HPGL without P1/P2.
  plot::Toggle_rotation(s);
  // Read while rotation is on: e keeps rotate at 1, and each later set_CurrentEmulation(e) stores
  // that again. The checks after it look only at other rows.
  auto e = s.CurrentEmulation();
  EXPECT_EQ(e.rotate, 1);
  EXPECT_EQ(Texts(state, s)[6], "9:5:Rotation:   Yes");
  plot::Toggle_rotation(s);
  EXPECT_EQ(s.CurrentEmulation().rotate, 0);
  plot::Set_field(e.interface_code, "S");
  s.set_CurrentEmulation(e);
  EXPECT_EQ(Texts(state, s)[4], "7:5:Interface:  SPGL");
  EXPECT_EQ(Texts(state, s).size(), shipped.size() - 2);  // P1/P2 rows are for HPGL only
  plot::Set_field(e.interface_code, "D");
  s.set_CurrentEmulation(e);
  EXPECT_EQ(Texts(state, s)[4], "7:5:Interface:  DM/PL");
  // Back to HPGL first, as the P1 and P2 rows exist only there; zeroed points then read as not
  // entered.
  plot::Set_field(e.interface_code, "H");
  e.P1 = e.P2 = {};
  s.set_CurrentEmulation(e);
  EXPECT_EQ(Texts(state, s)[9], "12:5:Default P1: Not Entered");
  EXPECT_EQ(Texts(state, s)[10], "13:5:Default P2: Not Entered");

  state.SelectedPlot = "C:\\VERY\\LONG\\DIRECTORY\\NAMES\\HERE\\DRAWING1";
  // Whole directories are dropped from the middle, keeping the drive and the end: 42 characters
  // become 26.
  EXPECT_EQ(Texts(state, s)[1], "3:1:Selected Plot: C:\\...\\NAMES\\HERE\\DRAWING1");
}

}  // namespace
