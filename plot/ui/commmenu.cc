// The Communications Menu and its Current Settings panel.
#include "plot/ui/commmenu.h"

#include <string>

#include "platform/cxl/cxl.h"
#include "plot/ui/parammenu.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

// Runs a menu in which each entry edits one setting of the plotter link, beside a panel listing
// the current values. An entry's action goes through Pick_entry or Typed_entry, and both finish
// with Show_Comms(1) so that the panel shows the result. Comms_Menu rebuilds the menu until
// wmenuget returns a negative number, then closes the panel before the Parameter Menu's is drawn.
// The panel's handle stays in comms_panel between calls.
int Text_attr(int colour) { return cxl::Attr(colour, 0); }

cxl::WHandle comms_panel = 0;

// Last column of a right-justified value inside the panel: "9600" takes columns 13 to 16.
constexpr int kValueEnd = 16;

void Put_value(int row, const std::string& text) {
  // Seventeen characters just fill columns 0 to 16; a longer text would begin left of the window,
  // so its row stays blank.
  if (static_cast<int>(text.size()) <= kValueEnd + 1)
    cxl::wrjusts(row, kValueEnd, Text_attr(Settings().NormalTextColor()), text);
}

template <typename Get, typename Set>
void Pick_entry(Rect r, int help, const std::vector<std::string>& texts, const std::vector<int>& values, Get get,
                Set set) {
  Settings s;
  const int v = Pick_value(r, help, texts, values, get(s));
  // A negative result means nothing was picked, so every number offered in kEntries has to be zero
  // or more; 0 is a real choice for parity and protocol.
  if (v >= 0) {
    set(s, v);
    ChangesPending = true;
  }
  Show_Comms(1);
}

void Typed_entry(Rect r, int help, const char* prompt, Typed which) {
  Input_typed(r, help, prompt, which);
  Show_Comms(1);
}

// The action is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Entry {
  int row;
  const char* text;
  char hot;
  int help;
  void (*action)();
};

// Rows agree with those Show_Comms writes, and both windows start at screen row 3, so a value
// stands level with its entry. Hot letters must differ regardless of case because the menu uses
// M_NOCASE. A pick box spans its number of texts plus one: six ports give rows 3 to 10.
const Entry kEntries[] = {
    {0, "Plotter Communications Port", 'C', 17,
     [] {
       Pick_entry({3, 59, 10, 67}, 17, {"COM1:", "COM2:", "COM3:", "COM4:", "LPT1:", "LPT2:"}, {1, 2, 3, 4, 5, 6},
                  [](const Settings& s) { return s.CommPort(); }, [](Settings& s, int v) { s.set_CommPort(v); });
     }},
    // Six rates; a rate that is not among them (4800, say) stays until
    // another is chosen, with the bar on the first.
    {1, "Baud Rate", 'B', 18,
     [] {
       Pick_entry({4, 59, 11, 66}, 18, {"300", "1200", "2400", "9600", "19200", "38400"},
                  {300, 1200, 2400, 9600, 19200, 38400},
                  [](const Settings& s) { return static_cast<int>(s.BaudRate()); },
                  [](Settings& s, int v) { s.set_BaudRate(v); });
     }},
    {2, "Data Bits", 'D', 19,
     [] {
       Pick_entry({5, 59, 8, 63}, 19, {"7", "8"}, {7, 8}, [](const Settings& s) { return s.DataBits(); },
                  [](Settings& s, int v) { s.set_DataBits(v); });
     }},
    {3, "Parity", 'a', 20,
     [] {
       Pick_entry({6, 59, 10, 66}, 20, {"None", "Odd", "Even"}, {0, 1, 3}, [](const Settings& s) { return s.Parity(); },
                  [](Settings& s, int v) { s.set_Parity(v); });
     }},
    {4, "Stop Bits", 'S', 21,
     [] {
       Pick_entry({7, 59, 10, 63}, 21, {"1", "2"}, {1, 2}, [](const Settings& s) { return s.StopBits(); },
                  [](Settings& s, int v) { s.set_StopBits(v); });
     }},
    {5, "Plotter Timeout", 'T', 31,
     [] { Typed_entry({10, 7, 12, 71}, 31, "Enter new plotter timeout: ", Typed::kPlotterTimeout); }},
    {6, "XON Character", 'X', 32,
     [] { Typed_entry({11, 7, 13, 71}, 32, "Enter new XON chracater: ", Typed::kXonChar); }},
    {7, "XOFF Character", 'F', 32,
     [] { Typed_entry({12, 7, 14, 71}, 32, "Enter new XOFF chracater: ", Typed::kXoffChar); }},
    {8, "Plotting Protocol to Use", 'P', 33,
     [] {
       Pick_entry({11, 59, 17, 72}, 33, {"Blind Send", "Xon/Xoff", "CTS High", "DSR High", "DCD High"}, {0, 1, 2, 3, 4},
                  [](const Settings& s) { return s.Protocol(); }, [](Settings& s, int v) { s.set_Protocol(v); });
     }},
};

// Builds and runs the menu once; true when it was left with Escape (or
// could not run at all).
bool Run_comms_menu() {
  const Settings s;
  const int border = Text_attr(s.MenuGraphicsColor());
  const int normal = Text_attr(s.NormalTextColor());
  const int bold = Text_attr(s.BoldTextColor());
  cxl::wmenubeg(3, 20, 13, 58, cxl::BT_SINGLE, border, normal, [bold] {
    cxl::wtitle(" Communications Menu ", cxl::TCENTER, bold);
    cxl::wmessage(" ESC to Params ", cxl::BRD_BOTTOM, 11, bold);
  });
  for (const Entry& e : kEntries) cxl::wmenuitm(e.row, 1, e.text, e.hot, e.row, 0, e.action, e.help);
  cxl::wmenuend(0, cxl::M_VERT | cxl::M_NOCASE, 31, 1, normal, bold, Text_attr(s.UnselectableColor()),
                s.HighlightAttr());
  Show_Comms(1);
  return cxl::wmenuget() < 0;
}

}  // namespace

void Comms_Menu() {
  while (!Run_comms_menu()) {
  }
  Show_Comms(0);
  Show_Parameters(1);
}

void Show_Comms(int flag) {
  if (!flag) {
    if (comms_panel && cxl::wisopen(comms_panel)) {
      // wclose acts on the active window, so the panel has to be made active first.
      cxl::wactiv(comms_panel);
      cxl::wclose();
    }
    comms_panel = 0;
    return;
  }
  const Settings s;
  if (comms_panel && cxl::wisopen(comms_panel)) {
    cxl::wactiv(comms_panel);
  } else {
    comms_panel = cxl::wopen(3, 0, 13, 19, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()),
                             Text_attr(s.NormalTextColor()));
    // Without a panel, the clearing and writing below would land in whichever window is active.
    if (!comms_panel) return;
    cxl::wtitle(" Current Settings ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  }
  // Values differ in length: 300 written over 19200 would otherwise read 19300.
  cxl::wclear();
  // Writes the text at index value - first, so port 1 gives index 0, "COM1:". A value outside the
  // list, or one with a null text, leaves the row blank.
  auto listed = [](int row, int value, int first, std::initializer_list<const char*> texts) {
    const int i = value - first;
    if (i >= 0 && i < static_cast<int>(texts.size()) && texts.begin()[i]) Put_value(row, texts.begin()[i]);
  };
  listed(0, s.CommPort(), 1, {"COM1:", "COM2:", "COM3:", "COM4:", "LPT1:", "LPT2:"});
  Put_value(1, std::to_string(s.BaudRate()));
  Put_value(2, std::to_string(s.DataBits()));
  // The null holds the place of 2, which the parity entry does not offer, so that 3 finds "Even".
  listed(3, s.Parity(), 0, {"None", " Odd", nullptr, "Even"});
  Put_value(4, std::to_string(s.StopBits()));
  Put_value(5, std::to_string(s.PlotterTimeout()));
  Put_value(6, std::to_string(s.XonChar()));
  Put_value(7, std::to_string(s.XoffChar()));
  listed(8, s.Protocol(), 0, {"Blind Send", "Xon/Xoff", "CTS High", "DSR High", "DCD High"});
}

}  // namespace plot
