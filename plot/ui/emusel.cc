// "Select Plotter Emulation" and the "New Plotter Definition" dialogue.
#include <cstdio>
#include <string>
#include <vector>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/pc.h"
#include "plot/ui/emusel.h"
#include "plot/ui/errorbox.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

// The last row of the pick list. It is added after the records, so its index equals their count,
// and Select_plotter_emulation recognises it by that.
constexpr char kEnterNew[] = " Enter New Plotter";

int Text_attr(int colour) { return cxl::Attr(colour, 0); }

// Reads keys until one of `accepted` (upper-case letters) is typed in
// either case; echoes it as the capital letter. Other keys sound the bell.
char Read_choice(std::string_view accepted) {
  for (;;) {
    // Only the low byte is kept: a key code such as 0x3B00 becomes 0 and is refused below with the
    // bell.
    const int ch = cxl::getxch() & 0xFF;
    // Only a to z are shifted: 'y' is 121 - 97 + 65 = 89, which is 'Y'. Anything else is compared
    // as typed, so Escape (27) matches none of the accepted letters and these questions cannot be
    // left with it.
    const char up = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    if (ch != 0 && accepted.find(up) != std::string_view::npos) {
      cxl::wputc(static_cast<std::uint8_t>(up));
      return up;
    }
    dospc::Machine().Beep();
  }
}

// The dialogue's window, closed (and the cursor hidden) on every way out.
class DefinitionWindow {
 public:
  // The help category is pushed even when the window could not be opened, because the destructor
  // pops it without asking. The caller must test open() before it prompts.
  DefinitionWindow() {
    const Settings s;
    handle_ = cxl::wopen(5, 10, 23, 70, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), Text_attr(s.NormalTextColor()));
    if (handle_) cxl::wtitle(" New Plotter Definition ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
    cxl::showcur();
    whelppcat(35);
  }
  // The window is made active first, since wclose closes whichever window is active.
  ~DefinitionWindow() {
    whelpopc();
    if (handle_ && cxl::wisopen(handle_)) {
      cxl::wactiv(handle_);
      cxl::wclose();
    }
    cxl::hidecur();
  }
  // A copy would pop the help category and close the window a second time.
  DefinitionWindow(const DefinitionWindow&) = delete;
  DefinitionWindow& operator=(const DefinitionWindow&) = delete;
  bool open() const { return handle_ != 0; }

  // Replaces the current help category instead of pushing another, so the single pop in the
  // destructor is enough for all prompts. The cursor lands just behind the text: the 17 characters
  // of "Enter size code: " start at column 1 and put it at column 18.
  void Prompt(int row, std::string_view prompt, int help) {
    whelpcat(help);
    cxl::wprints(row, 1, Text_attr(Settings().NormalTextColor()), prompt);
    cxl::wgotoxy(row, 1 + static_cast<int>(prompt.size()));
  }
  // False when the input was left with Escape.
  bool Input(int row, std::string_view prompt, int help, int maxchars, std::string& text) {
    Prompt(row, prompt, help);
    text.clear();
    return cxl::wgetns(text, maxchars) == 0;
  }

 private:
  cxl::WHandle handle_ = 0;
};

// Always returns false, so that a failed check can report its reason and leave the dialogue in one
// return statement.
bool Invalid(std::string_view reason) {
  Error_box(5, reason);
  return false;
}

// "%ld,%ld": values the text does not reach stay as they were.
void Parse_point(const std::string& text, PlotPoint& p) {
  // "100,200" sets both values. "100" sets x alone, and so does "100 200", because the comma is
  // missing. An empty text makes sscanf return a negative count and changes nothing.
  long x = p.x, y = p.y;
  const int n = std::sscanf(text.c_str(), "%ld,%ld", &x, &y);
  if (n >= 1) p.x = static_cast<std::int32_t>(x);
  if (n >= 2) p.y = static_cast<std::int32_t>(y);
}

void Append_definition(const PlotterEmulation& e) {
  StatusMsg("Saving new plotter... ");
  const std::string path = Emulation_file_path();
  bool saved = false;
  if (dos::File f = dos::Open(path, "a")) {
    const std::string line = Format_emulation_line(e);
    // Output is buffered, so a full disk may show only at the flush; its result therefore counts
    // as part of the save.
    saved = std::fwrite(line.data(), 1, line.size(), f.get()) == line.size() && std::fflush(f.get()) == 0;
  }
  if (!saved) Error_box(9, Short_Name(path, 40));
  StatusMsg("");
}

}  // namespace

// When the file cannot be opened the list is emptied, so the caller never works with records left
// from an earlier load.
int Load_emulations(EmulationList& list) {
  const std::string path = Emulation_file_path();
  dos::File f = dos::Open(path, "rb");
  if (!f) {
    Error_box(15, Short_Name(path, 30));
    list = {};
    return 0;
  }
  std::string text;
  char buffer[4096];
  // Appends just the bytes read, so a short last block adds nothing stale: 5000 bytes arrive as
  // 4096 and then 904.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) text.append(buffer, got);
  // The handler shows a box for each fault it is given, and each box waits for a key before
  // parsing goes on.
  list = Parse_emulations(text, Settings().CurrentEmulation(), [](int line, EmulationFault fault) {
    Error_box(23, std::string(Fault_reason(fault)) + " at line: " + std::to_string(line));
  });
  return static_cast<int>(list.records.size());
}

// Answers are collected in a local record that is copied out only at the end. Every return of
// false, by Escape or by a failed check, leaves the caller's record untouched.
bool New_plotter_definition(PlotterEmulation& record) {
  DefinitionWindow w;
  if (!w.open()) return false;
  PlotterEmulation e{};
  std::string text;

  if (!w.Input(1, "Enter plotter model: ", 35, 20, text)) return false;
  if (text.empty()) return Invalid("Plotter name blank");
  if (text.find(' ') != std::string::npos) return Invalid("Plotter name contains a space");
  Set_field(e.model, text);

  w.Prompt(3, "Does plotter use HPGL, DM/PL or SPGL (H/D/S)? ", 36);
  Set_field(e.interface_code, std::string(1, Read_choice("HDS")));

  if (!w.Input(5, "Enter size code: ", 37, 5, text)) return false;
  if (text.empty()) return Invalid("Size code blank");
  Set_field(e.size, text);

  w.Prompt(7, "Are plots to be rotated 90 degrees [Y/N]? ", 38);
  e.rotate = Read_choice("YN") == 'Y' ? 1 : 0;

  if (!w.Input(9, "Enter low point of plotting range [X,Y]: ", 39, 40, text)) return false;
  if (text.empty()) return Invalid("Low range not entered");
  Parse_point(text, e.low);
  if (!w.Input(10, "Enter high point of plotting range [X,Y]: ", 39, 40, text)) return false;
  if (text.empty()) return Invalid("High range not entered");
  Parse_point(text, e.high);

  if (!w.Input(12, "Enter default scaling point P1 [X,Y]: ", 40, 40, text)) return false;
  // Unlike the range, a scaling point may be left empty; the point then keeps its initial value.
  // P1 and P2 are compared below only when scaling_points_entered() holds.
  Parse_point(text, e.P1);
  if (!w.Input(13, "Enter default scaling point P2 [X,Y]: ", 40, 40, text)) return false;
  Parse_point(text, e.P2);
  if (e.low == e.high) return Invalid("Range points identical");
  if (e.scaling_points_entered() && e.P1 == e.P2) return Invalid("Scaling points identical");

  w.Prompt(15, "Save definition in emulation file [Y/N]? ", 41);
  // A failed save is reported but does not reject the definition, which is still handed to the
  // caller.
  if (Read_choice("YN") == 'Y') Append_definition(e);
  record = e;
  return true;
}

void Select_plotter_emulation(const std::function<void()>& changed) {
  StatusMsg("Hang on, Loading emulation file...");
  // Pushed once for the whole selection, so each way out below must pop it.
  whelppcat(94);
  EmulationList list;
  const int count = Load_emulations(list);
  StatusMsg("");
  Settings settings;
  if (count == 0) {
    if (changed) changed();
    Ask_Save_Defaults();
    whelpopc();
    return;
  }
  std::vector<std::string> lines;
  lines.reserve(list.records.size() + 1);
  // The lines keep the order of the records, because the chosen index is used directly as an index
  // into them.
  for (const PlotterEmulation& e : list.records) lines.push_back(Emulation_list_line(e));
  lines.emplace_back(kEnterNew);

  const int bold = Text_attr(settings.BoldTextColor());
  const int choice = wpickstr(3, 14, 24, 66, cxl::BT_SINGLE, Text_attr(settings.MenuGraphicsColor()),
                              Text_attr(settings.NormalTextColor()), settings.HighlightAttr(), lines, list.current,
                              [bold] {
                                cxl::wtitle("     Model           Size Rotation Interface ", cxl::TCENTER, bold);
                                cxl::wmessage(" ESC Aborts ", cxl::BRD_BOTTOM, 2, bold);
                              });
  // With 12 records, 0 to 11 pick a record and 12 is the new-plotter row. A negative result
  // matches neither branch and changes nothing. The setting is stored before `changed` runs, so
  // that a redraw already shows the new emulation.
  if (choice >= 0 && choice < count) {
    settings.set_CurrentEmulation(list.records[static_cast<std::size_t>(choice)]);
    if (changed) changed();
    Ask_Save_Defaults();
  } else if (choice == count) {
    PlotterEmulation fresh{};
    if (New_plotter_definition(fresh)) {
      settings.set_CurrentEmulation(fresh);
      if (changed) changed();
      Ask_Save_Defaults();
    }
  }
  whelpopc();
}

}  // namespace plot
