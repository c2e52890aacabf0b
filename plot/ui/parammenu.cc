// The Parameter Menu, its Current Settings panel and the dialogues of its
// entries.
#include "plot/ui/parammenu.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/pc/pc.h"
#include "plot/ui/commmenu.h"
#include "plot/ui/mainmenu.h"
#include "plot/ui/printprofile.h"

namespace plot {
namespace {

// Builds the Parameter Menu from a table of entries and keeps a panel of current values beside it.
// Choosing an entry runs its action inside the menu loop; the dialogues here write through a
// short-lived Settings object to the shared record, mark changes pending only when something was
// stored, and redraw the panel. Typed input is parsed and range-checked first and stored by a
// separate step, so a refused value never reaches the record. Opening the colour menu raises a
// flag that makes the menu loop build everything again, and the save question follows once the
// loop has ended.
int Text_attr(int colour) { return cxl::Attr(colour, 0); }

struct Colors {
  int normal, bold, border, bar, unselectable, error;
};
// Read afresh on each call, so a window opened after a colour change gets the new colours. The
// highlight is already a complete attribute and so skips Text_attr.
Colors Colors_now() {
  const Settings s;
  return {Text_attr(s.NormalTextColor()), Text_attr(s.BoldTextColor()),     Text_attr(s.MenuGraphicsColor()),
          s.HighlightAttr(),              Text_attr(s.UnselectableColor()), Text_attr(s.ErrorTextColor())};
}

// ---- Typed values ----

struct Range {
  // Selects strtol instead of strtod in Parse_typed.
  bool integer;
  double min, max;
  const char* refusal;
};

// The menus once took any number. These limits keep out what the rest of
// the program cannot use: a screen aspect correction is a divisor of the
// display mapping, the printer aspect ratio and the DXF scale multiply
// coordinates (0 or a negative value flattens or mirrors the picture), the
// timeout is counted in a 16-bit word, and XON/XOFF are compared with bytes.
Range Range_of(Typed which) {
  switch (which) {
    case Typed::kAspectCorrection:
    case Typed::kPrintAspect: return {false, 0.01, 100.0, " Enter a number from 0.01 to 100 "};
    case Typed::kDxfScale: return {false, 0.000001, 1000000.0, " Enter a number from 0.000001 to 1000000 "};
    case Typed::kPlotterTimeout: return {true, 0, 32000, " Enter a whole number of seconds from 0 to 32000 "};
    case Typed::kXonChar:
    case Typed::kXoffChar: return {true, 0, 255, " Enter a character code from 0 to 255 "};
  }
  // Reached only when no case matched. A new Typed value needs a case above and one in
  // Store_typed; without it, only 0 would be accepted and the refusal would be blank.
  return {false, 0, 0, ""};
}

bool Extension_char(unsigned char c) {
  // Refused before isalnum is asked, so that the locale cannot turn a high byte into a letter.
  if (c >= 0x80) return false;
  if (std::isalnum(c)) return true;
  // The dot is absent from this list, which is how Parse_extension refuses a second one; so are
  // the blank, '*', '?', ':' and the backslash.
  for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}

// Strips blanks at both ends, not tabs. In "  AB " the first non-blank is at 2 and the last at 3,
// so two characters are kept.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks only must return here: substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// An input window: prompt at its first position, the line read after it.
class PromptWindow {
 public:
  // The cursor is switched on even if the window fails to open; the destructor hides it in either
  // case.
  PromptWindow(Rect r, std::string_view prompt) : prompt_(prompt) {
    const Colors c = Colors_now();
    cxl::showcur();
    open_ = cxl::wopen(r.top, r.left, r.bottom, r.right, cxl::BT_SINGLE, c.border, c.normal) != 0;
    if (open_) cxl::wprints(0, 0, c.normal, prompt_);
  }
  ~PromptWindow() {
    // wclose takes no handle and acts on the active window, so the prompt window must be the
    // active one when this object dies.
    if (open_) cxl::wclose();
    cxl::hidecur();
  }
  // A copy would close a second window on destruction.
  PromptWindow(const PromptWindow&) = delete;
  PromptWindow& operator=(const PromptWindow&) = delete;

  // False after Escape or an empty line; `text` keeps what was typed.
  bool Read(std::string& text, int maxchars) {
    // Without a window this ends the caller's reading loop at once, as Escape does, and nothing is
    // stored.
    if (!open_) return false;
    cxl::wgotoxy(0, static_cast<int>(prompt_.size()));
    return cxl::wgetns(text, maxchars) == 0 && !text.empty();
  }
  void Refuse(std::string_view why) {
    dospc::Machine().Beep();
    cxl::wmessage(why, cxl::BRD_BOTTOM, 2, Colors_now().error);
  }

 private:
  std::string prompt_;
  bool open_ = false;
};

// ---- The panel ----

cxl::WHandle params_panel = 0;

// Values end at this inner column of the panel.
constexpr int kValueEnd = 16;

// Columns 0 to 16 hold 17 characters, so a text of 20 loses its first 3.
void Put_value(int row, std::string text) {
  // A value wider than the panel shows its end, as right alignment would.
  if (static_cast<int>(text.size()) > kValueEnd + 1) text.erase(0, text.size() - (kValueEnd + 1));
  cxl::wrjusts(row, kValueEnd, Text_attr(Settings().NormalTextColor()), text);
}

// A value outside the list writes nothing; the row then stays blank, because Show_Parameters
// starts from a cleared or new window.
void Put_listed(int row, int value, std::initializer_list<const char*> texts) {
  if (value >= 0 && value < static_cast<int>(texts.size())) Put_value(row, texts.begin()[value]);
}

// Gives six decimals. The largest DXF scale accepted, 1000000, becomes "1000000.000000", 14
// characters, and still fits the panel's 17.
std::string Fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// Indexed by a bool, false first; the blank in " No" makes both texts equally wide.
const char* kYesNo[] = {" No", "Yes"};

void Change_screen_colors() { Pick_Plot_Colors(); }

struct Entry {
  // Serves as the menu row and as the item's number, and matches the panel row on which
  // Show_Parameters writes the setting.
  int row;
  const char* text;
  char hot;
  int help;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*action)();
  int flags = 0;
};

// A pick list over one setting: the chosen value is stored and marks
// changes pending.
void Pick_entry(Rect r, int help, const std::vector<std::string>& texts, const std::vector<int>& values,
                int (Settings::*get)() const, void (Settings::*set)(int)) {
  Settings s;
  // Since -1 stands for Escape, the values offered must not be negative. Choosing the value
  // already set still marks changes pending.
  const int v = Pick_value(r, help, texts, values, (s.*get)());
  if (v >= 0) {
    (s.*set)(v);
    ChangesPending = true;
  }
  Show_Parameters(1);
}

// The same for a one-byte flag: the first text stands for 1, the second
// for 0.
void Flag_entry(Rect r, int help, const std::vector<std::string>& texts, bool (Settings::*get)() const,
                void (Settings::*set)(bool)) {
  Settings s;
  // The list shows the true choice first, hence the values {1, 0}: picking the first text returns
  // 1, the second 0.
  const int v = Pick_value(r, help, texts, {1, 0}, (s.*get)() ? 1 : 0);
  if (v >= 0) {
    (s.*set)(v != 0);
    ChangesPending = true;
  }
  Show_Parameters(1);
}

void File_form(Rect r, int help, const char* heading, std::string (Settings::*get)() const,
               bool (Settings::*set)(std::string_view)) {
  const Colors c = Colors_now();
  Settings s;
  whelppcat(help);
  cxl::showcur();
  // If the window cannot open, the form is skipped, but the cursor, the help stack and the panel
  // are still put in order below.
  if (cxl::wopen(r.top, r.left, r.bottom, r.right, cxl::BT_SINGLE, c.border, c.normal)) {
    cxl::wcenters(0, c.normal, heading);
    std::string field = (s.*get)();
    cxl::winpbeg(c.bar, c.normal);
    cxl::winpdef(1, 2, field, std::string(60, 'F'), 'U', {}, help);
    // The typed name is stored only when the form ends with 0. The trimming after it runs either
    // way and rewrites the stored name without its outer blanks.
    if (cxl::winpread() == 0) {
      (s.*set)(field);
      ChangesPending = true;
    }
    (s.*set)(Trimmed((s.*get)()));
    cxl::wclose();
  }
  cxl::hidecur();
  whelpopc();
  Show_Parameters(1);
}

// Redraws the panel whatever the outcome. Input_typed leaves that to its caller because the
// Communications Menu uses it too.
void Typed_entry(Rect r, int help, const char* prompt, Typed which) {
  Input_typed(r, help, prompt, which);
  Show_Parameters(1);
}

const std::vector<std::string> kYesNoTexts = {"Yes", "No"};

// The order must follow the rows that Show_Parameters fills. Hot keys must differ even without
// regard to case, since the menu is built with M_NOCASE. A help number stands twice in most
// entries, once for the menu item and once for its dialogue, and both need changing together.
const Entry kEntries[] = {
    {0, "Screen Type", 'T', 22,
     [] {
       Pick_entry({3, 59, 7, 71}, 22, {"Auto Detect", "8514 Low", "8514 High"}, {0, 1, 2}, &Settings::ScreenType,
                  &Settings::set_ScreenType);
     }},
    {1, "Screen Aspect Correction", 'A', 23,
     [] { Typed_entry({6, 7, 8, 71}, 23, "Enter new aspect ratio: ", Typed::kAspectCorrection); }},
    {2, "Printer Port", 'n', 24,
     [] {
       Pick_entry({5, 59, 13, 71}, 24, {"LPT1:", "LPT2:", "COM1:", "COM2:", "COM3:", "COM4:", "QUILRN.PRN"},
                  {0, 1, 2, 3, 4, 5, 6}, &Settings::PrintPort, &Settings::set_PrintPort);
     }},
    {3, "Page Orientation", 'O', 25,
     [] {
       Pick_entry({6, 59, 9, 71}, 25, {"Portrait", "Landscape"}, {0, 1}, &Settings::PrintLandscape,
                  &Settings::set_PrintLandscape);
     }},
    {4, "Printer Aspect Ratio", 'R', 26,
     [] { Typed_entry({9, 7, 11, 71}, 26, "Enter new printer aspect ratio: ", Typed::kPrintAspect); }},
    {5, "Plot File Extension", 'E', 27,
     [] {
       Input_extension({10, 7, 12, 71}, 27, "Enter new plot extension: ");
       Show_Parameters(1);
     }},
    {6, "Beep When Display Is Complete", 'B', 28,
     [] { Flag_entry({9, 59, 12, 65}, 28, kYesNoTexts, &Settings::BeepWhenDone, &Settings::set_BeepWhenDone); }},
    {7, "Log Ignored Commands", 'L', 29,
     [] { Flag_entry({10, 59, 13, 65}, 29, kYesNoTexts, &Settings::LogIgnored, &Settings::set_LogIgnored); }},
    {8, "Make Binary DXF Files", 'M', 30,
     [] { Flag_entry({11, 59, 14, 65}, 30, kYesNoTexts, &Settings::BinaryDxf, &Settings::set_BinaryDxf); }},
    {9, "DXF Scale Factor", 'X', 114,
     [] { Typed_entry({14, 7, 16, 71}, 114, "Enter new scale factor: ", Typed::kDxfScale); }},
    {10, "Plot Header File", 'H', 104,
     [] {
       File_form({15, 7, 18, 71}, 104, "Specify Plot Header File:", &Settings::HeaderFile, &Settings::set_HeaderFile);
     }},
    {11, "Plot Trailer File", 'i', 105,
     [] {
       File_form({16, 7, 19, 71}, 105, "Specify Plot Trailer File:", &Settings::TrailerFile,
                 &Settings::set_TrailerFile);
     }},
    {12, "Delete When Plotting", 'W', 118,
     [] {
       Flag_entry({15, 59, 18, 65}, 118, kYesNoTexts, &Settings::DeleteWhenPlotting,
                  &Settings::set_DeleteWhenPlotting);
     }},
    {13, "Import Fat Lines as Polylines", 'F', 106,
     [] { Flag_entry({16, 59, 19, 65}, 106, kYesNoTexts, &Settings::FatPolylines, &Settings::set_FatPolylines); }},
    {14, "Del/Rename Continuous Plots", 'D', 108,
     [] {
       // "Delete" comes first and so stores true, which the panel shows as "Delete" again.
       Flag_entry({17, 59, 20, 68}, 108, {"Delete", "Rename"}, &Settings::ContinuousDelete,
                  &Settings::set_ContinuousDelete);
     }},
    // The menu closes when the colour menu returns and is built again in
    // the new colours.
    {15, "Change Screen Colors", 'C', 8, Change_screen_colors, cxl::M_CLOSE},
    {16, "Change Installed Printer", 'P', 81, Change_installed_printer},
    {17, "Change Communications Settings", 'S', 103, Comms_Menu},
};

void Run_parameter_menu() {
  const Colors c = Colors_now();
  cxl::wmenubeg(3, 20, 22, 58, cxl::BT_SINGLE, c.border, c.normal, [c] {
    cxl::wtitle(" Parameter Menu ", cxl::TCENTER, c.bold);
    cxl::wmessage(" ESC to Main ", cxl::BRD_BOTTOM, 12, c.bold);
  });
  // The row is passed twice, as the item's position and as its number.
  for (const Entry& e : kEntries) cxl::wmenuitm(e.row, 1, e.text, e.hot, e.row, e.flags, e.action, e.help);
  cxl::wmenuend(0, cxl::M_VERT | cxl::M_NOCASE, 31, 1, c.normal, c.bold, c.unselectable, c.bar);
  // The panel must be drawn before wmenuget, which returns only when the menu closes, by Escape or
  // by the entry flagged M_CLOSE.
  Show_Parameters(1);
  cxl::wmenuget();
  // Closing the panel here makes the next pass open it anew; a panel left open would keep the
  // border colours it was opened with.
  Show_Parameters(0);
}

}  // namespace

// ---- Shared dialogues ----

int Pick_value(Rect r, int help, const std::vector<std::string>& texts, const std::vector<int>& values, int current) {
  const Colors c = Colors_now();
  // Stays 0 when no value matches. With the values {1, 0} and current 0, the bar starts at index
  // 1.
  int initial = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == current) {
      initial = static_cast<int>(i);
      break;
    }
  whelppcat(help);
  const int chosen =
      wpickstr(r.top, r.left, r.bottom, r.right, cxl::BT_SINGLE, c.border, c.normal, c.bar, texts, initial);
  whelpopc();
  // Translates the list position into its value; Escape and a position beyond `values` both give
  // -1.
  return chosen >= 0 && chosen < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(chosen)] : -1;
}

TypedValue Parse_typed(Typed which, std::string_view text) {
  const Range range = Range_of(which);
  // The C conversion functions need a terminating null, which a string_view does not promise.
  const std::string s(text);
  TypedValue out;
  double v = 0;
  if (range.integer) {
    // The leading decimal integer; a number past the long range reads as
    // its end, so that a huge timeout still becomes 32000.
    const long n = std::strtol(s.c_str(), nullptr, 10);
    v = static_cast<double>(n);
    // Only the timeout is clamped: 40000 is stored as 32000, whereas 300 typed as an XON code is
    // refused.
    if (which == Typed::kPlotterTimeout && v > 32000) v = 32000;
  } else {
    v = std::strtod(s.c_str(), nullptr);
  }
  // Written as a negated "inside" test so that NaN, which strtod reads from "nan", is refused:
  // both comparisons are false for it.
  if (!(v >= range.min && v <= range.max)) {
    out.refusal = range.refusal;
    return out;
  }
  out.ok = true;
  out.value = v;
  return out;
}

// Taking Settings by value is enough, because its setters write to the shared record. The casts to
// int lose nothing, as Parse_typed passes whole numbers within range for those settings.
void Store_typed(Settings s, Typed which, double value) {
  switch (which) {
    case Typed::kAspectCorrection: s.set_AspectCorrection(value); break;
    case Typed::kPrintAspect: s.set_PrintAspect(value); break;
    case Typed::kDxfScale: s.set_DxfScale(static_cast<float>(value)); break;
    case Typed::kPlotterTimeout: s.set_PlotterTimeout(static_cast<int>(value)); break;
    case Typed::kXonChar: s.set_XonChar(static_cast<int>(value)); break;
    case Typed::kXoffChar: s.set_XoffChar(static_cast<int>(value)); break;
  }
}

TypedExtension Parse_extension(std::string_view text) {
  TypedExtension out;
  std::string ext;
  if (text.empty() || text.front() != '.') ext.push_back('.');
  ext.append(text);
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // A lone dot, or an empty text that has just been given one, has size 1 and is refused.
  bool good = ext.size() > 1;
  // Starts behind the leading dot; a dot found later fails, so ".H.P" is refused.
  for (std::size_t i = 1; i < ext.size(); ++i) good = good && Extension_char(static_cast<unsigned char>(ext[i]));
  if (!good) {
    out.refusal = " Not a file name extension ";
    return out;
  }
  out.ok = true;
  out.extension = ext;
  return out;
}

bool Input_typed(Rect r, int help, std::string_view prompt, Typed which) {
  whelppcat(help);
  bool stored = false;
  {
    // The inner block ends the window's life before the help entry is popped, undoing both in
    // reverse order.
    PromptWindow w(r, prompt);
    std::string text;
    // Goes round only after a refusal; Escape, an empty line or a failed window ends it with
    // `stored` still false.
    while (w.Read(text, 40)) {
      const TypedValue v = Parse_typed(which, text);
      if (v.ok) {
        Store_typed(Settings(), which, v.value);
        ChangesPending = stored = true;
        break;
      }
      w.Refuse(v.refusal);
    }
  }
  whelpopc();
  return stored;
}

bool Input_extension(Rect r, int help, std::string_view prompt) {
  whelppcat(help);
  bool stored = false;
  {
    PromptWindow w(r, prompt);
    std::string text;
    // Four characters leave room for a dot and three more.
    while (w.Read(text, 4)) {
      const TypedExtension e = Parse_extension(text);
      if (e.ok) {
        Settings().set_PlotExtension(e.extension);
        ChangesPending = stored = true;
        break;
      }
      w.Refuse(e.refusal);
    }
  }
  whelpopc();
  return stored;
}

// ---- The menu ----

void Show_Parameters(int flag) {
  if (!flag) {
    if (params_panel && cxl::wisopen(params_panel)) {
      // The panel may lie beneath another window, so it is made the active one before wclose.
      cxl::wactiv(params_panel);
      cxl::wclose();
    }
    // Forgets the handle even if the window was already gone, so the next drawing opens a new
    // panel.
    params_panel = 0;
    return;
  }
  Settings s;
  const Colors c = Colors_now();
  if (params_panel && cxl::wisopen(params_panel)) {
    cxl::wactiv(params_panel);
    // Cleared, so that a value shorter than the one before leaves nothing
    // of it behind.
    cxl::wclear();
  } else {
    params_panel = cxl::wopen(3, 0, 22, 19, cxl::BT_SINGLE, c.border, c.normal);
    // Without this return the values would be written into whichever window is active.
    if (!params_panel) return;
    cxl::wtitle(" Current Settings ", cxl::TCENTER, c.bold);
  }
  Put_listed(0, s.ScreenType(), {"  Auto Detect", " IBM 8514 Low", "IBM 8514 High"});
  Put_value(1, Fixed(s.AspectCorrection()));
  Put_listed(2, s.PrintPort(), {"LPT1:", "LPT2:", "COM1:", "COM2:", "COM3:", "COM4:", " File"});
  Put_listed(3, s.PrintLandscape(), {" Portrait", "Landscape"});
  Put_value(4, Fixed(s.PrintAspect()));
  Put_value(5, "     " + s.PlotExtension());
  Put_value(6, kYesNo[s.BeepWhenDone()]);
  Put_value(7, kYesNo[s.LogIgnored()]);
  Put_value(8, kYesNo[s.BinaryDxf()]);
  Put_value(9, Fixed(s.DxfScale()));
  // The 17 blanks in front make the text wider than the panel, and Put_value then cuts it from the
  // left. An 8-character name gives 25 characters, of which the last 17 remain: 9 blanks and the
  // name.
  Put_value(10, std::string(17, ' ') + Short_Name(s.HeaderFile(), 16));
  Put_value(11, std::string(17, ' ') + Short_Name(s.TrailerFile(), 16));
  Put_value(12, kYesNo[s.DeleteWhenPlotting()]);
  Put_value(13, kYesNo[s.FatPolylines()]);
  Put_value(14, s.ContinuousDelete() ? "Delete" : "Rename");
  // The colour samples: the seven text colours by number, then the
  // graphics background and the eight pens by list position.
  const int text_colours[] = {s.NormalTextColor(),     s.MenuGraphicsColor(),   s.BoldTextColor(),
                              s.ErrorTextColor(),      s.HighlightForeground(), s.HighlightBackground(),
                              s.UnselectableColor()};
  // Seven text colours, the background and eight pens make 16 samples in columns 1 to 16, ending
  // where the values end.
  int col = 1;
  for (int colour : text_colours) cxl::wprintc(15, col++, Text_attr(colour), 219);
  cxl::wprintc(15, col++, Text_attr(dosprog::Color_number(s.GraphicsBackground())), 219);
  for (int pen = 1; pen <= 8; ++pen) cxl::wprintc(15, col++, Text_attr(dosprog::Color_number(s.PenColor(pen))), 219);
  // The printer's name without the blanks that pad it in the record (the
  // record itself stays as the library has it, so that the printer list
  // still finds it).
  std::string printer = s.PrinterName();
  // For a name of blanks only, find_last_not_of returns npos; adding 1 wraps to 0 and the whole
  // text is erased.
  printer.erase(printer.find_last_not_of(' ') + 1);
  // Cut to 17 here so that a long name shows its beginning; Put_value would otherwise keep its
  // end.
  Put_value(16, std::string(17, ' ') + printer.substr(0, 17));
  std::string line = std::to_string(s.BaudRate()) + "-";
  // Parity 0 with 8 data bits and 1 stop bit at 9600 baud reads "9600-N-8-1". A parity without a
  // case adds no letter, giving "9600-8-1".
  switch (s.Parity()) {
    case 0: line += "N-"; break;
    case 1: line += "O-"; break;
    case 3: line += "E-"; break;
    default: break;
  }
  line += std::to_string(s.DataBits()) + "-" + std::to_string(s.StopBits());
  Put_value(17, line);
}

void Parameter_Menu() {
  quil.MenuAgain = true;
  do {
    // Cleared on a fresh start only. A pass caused by the colour menu keeps the mark, or the save
    // question would be lost for changes made before it.
    if (!ColorRedraw) ChangesPending = false;
    // Must be reset before the menu runs, so that the loop condition tells whether this pass
    // opened the colour menu.
    ColorRedraw = false;
    Run_parameter_menu();
  } while (ColorRedraw);
  if (ChangesPending) {
    Show_current_settings();
    Ask_Save_Defaults();
  }
}

dosprog::ColorProfile Quillrun_color_profile() {
  using dosprog::ColorSetting;
  dosprog::ColorProfile p;
  p.items = dosprog::Plot_color_items();
  p.sample = 219;
  p.pick_bottom = 21;
  p.help = 8;
  p.get = [](ColorSetting which) {
    const Settings s;
    switch (which) {
      case ColorSetting::kNormalText: return s.NormalTextColor();
      case ColorSetting::kBoldText: return s.BoldTextColor();
      case ColorSetting::kMenuGraphics: return s.MenuGraphicsColor();
      case ColorSetting::kErrorText: return s.ErrorTextColor();
      case ColorSetting::kHighlightForeground: return s.HighlightForeground();
      case ColorSetting::kHighlightBackground: return s.HighlightBackground();
      case ColorSetting::kUnselectable: return s.UnselectableColor();
      case ColorSetting::kGraphicsBackground: return s.GraphicsBackground();
      // The remaining settings are the pens, numbered from 1: kPen1 gives pen 1 and the third
      // value after it pen 4. The pen enumerators must therefore stay consecutive.
      default: return s.PenColor(static_cast<int>(which) - static_cast<int>(ColorSetting::kPen1) + 1);
    }
  };
  // Mirrors `get` case by case; a colour missing from one of them would fall through to the pen
  // arithmetic.
  p.set = [](ColorSetting which, int v) {
    Settings s;
    switch (which) {
      case ColorSetting::kNormalText: s.set_NormalTextColor(v); break;
      case ColorSetting::kBoldText: s.set_BoldTextColor(v); break;
      case ColorSetting::kMenuGraphics: s.set_MenuGraphicsColor(v); break;
      case ColorSetting::kErrorText: s.set_ErrorTextColor(v); break;
      case ColorSetting::kHighlightForeground: s.set_HighlightForeground(v); break;
      case ColorSetting::kHighlightBackground: s.set_HighlightBackground(v); break;
      case ColorSetting::kUnselectable: s.set_UnselectableColor(v); break;
      case ColorSetting::kGraphicsBackground: s.set_GraphicsBackground(v); break;
      default: s.set_PenColor(static_cast<int>(which) - static_cast<int>(ColorSetting::kPen1) + 1, v); break;
    }
  };
  p.changed = [] { ChangesPending = true; };
  // Raised on opening, not on a change, so the Parameter Menu is rebuilt even if no colour was
  // picked.
  p.opening = [] { ColorRedraw = true; };
  return p;
}

void Pick_Plot_Colors() { dosprog::Pick_Colors(Quillrun_color_profile()); }

}  // namespace plot
