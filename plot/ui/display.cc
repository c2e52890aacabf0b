#include "plot/ui/display.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/screen/gmouse.h"
#include "common/screen/inigraph.h"
#include "common/printer/ithdump.h"
#include "common/screen/keys.h"
#include "common/windows/whelp.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "plot/ui/errorbox.h"
#include "plot/screen/grphhelp.h"
#include "plot/ui/mainmenu.h"
#include "plot/screen/plotscreen.h"
#include "plot/core/settings.h"
#include "plot/ui/translateui.h"

namespace plot {
namespace {

// Help categories.
constexpr int kDisplayHelp = 52;
constexpr int kDumpHelp = 78;
constexpr int kDxfHelp = 6;
constexpr int kZoomedPlotHelp = 7;

constexpr int kErrNoGraphics = 2;

// Button presses and releases as the mouse driver's event handler sees them
// arrive, with where the last of each was. The view waits on this log: it
// drops what was pressed before it got to look (clicks while drawing) by
// clearing it, so it never asks the driver, or a key script, for events
// only to throw them away, and a key script's clicks reach the view.
struct ButtonLog {
  struct Button {
    int presses = 0, releases = 0;
    int press_x = 0, press_y = 0;
    int release_x = 0, release_y = 0;
  };
  Button button[2];
  void Clear() { *this = ButtonLog{}; }
  // The button pressed since the log was cleared (left first), or -1.
  int Pressed() const { return button[0].presses > 0 ? 0 : button[1].presses > 0 ? 1 : -1; }
};
ButtonLog button_log;

void Log_button(const dospc::MouseEvent& e) {
  auto press = [&](ButtonLog::Button& b) {
    ++b.presses;
    b.press_x = e.x;
    b.press_y = e.y;
  };
  auto release = [&](ButtonLog::Button& b) {
    ++b.releases;
    b.release_x = e.x;
    b.release_y = e.y;
  };
  if (e.condition & dospc::kMouseLeftPressed) press(button_log.button[0]);
  if (e.condition & dospc::kMouseRightPressed) press(button_log.button[1]);
  if (e.condition & dospc::kMouseLeftReleased) release(button_log.button[0]);
  if (e.condition & dospc::kMouseRightReleased) release(button_log.button[1]);
}

// Positions are the driver's: the plot program's modes are all 640 or more
// pixels across, where the driver counts screen pixels.
constexpr std::uint16_t kButtonEvents = dospc::kMouseLeftPressed | dospc::kMouseRightPressed |
                                        dospc::kMouseLeftReleased | dospc::kMouseRightReleased;

// A release this far from the press ends a drag; nearer, it is the release
// of a click, and the band follows the pointer until the next click.
constexpr int kDragDistance = 3;

class Display {
 public:
  Display(std::FILE* plot, const cxl::SavedScreen& text_screen) : plot_(plot), text_screen_(text_screen) {}

  bool Run();

 private:
  enum class Step : std::uint8_t { kGoOn, kEnd };

  void Start_mouse();
  void Stop_mouse();
  ScreenResult Draw();
  Step Draw_or_end();
  Step Redraw();
  Step Failed(const ScreenResult& result);
  // 0 and the button when one was pressed, or the key typed.
  int Wait_for_input(int& button);
  // The zoom window (button 0) or pan line (button 1) from where it was
  // pressed; the key that dropped it, or 0.
  int Gesture(int button, Step& step);
  Step Zoomed_output(bool dxf);
  Step Screen_dump();
  void Leave_graphics();

  std::FILE* plot_;
  const cxl::SavedScreen& text_screen_;
  DisplayView view_;
  SavedView previous_;
  ScreenSettings settings_ = Screen_settings();
  ScreenSession session_;
  bool mouse_ = false;
  bool failed_ = false;  // the display ended on an error it reported
};

void Display::Start_mouse() {
  SetGMouseProfile(GMouseProfile::kPlot);
  mouse_ = initgmouse() != 0;
  Gmouse_Present = mouse_ ? 1 : 0;
  if (!mouse_) return;
  movegmouse(0, 0);
  hidegmouse();
  dospc::Machine().SetMouseHandler(kButtonEvents, Log_button);
}

void Display::Stop_mouse() {
  if (mouse_) dospc::Machine().SetMouseHandler(0, {});
  stopgmouse();
}

void Display::Leave_graphics() {
  if (dospc::Machine().InGraphics()) bgi::closegraph();
}

ScreenResult Display::Draw() {
  std::rewind(plot_);
  Clear_plot_screen(settings_);
  return Plot_to_screen(plot_, view_, settings_, session_, [] { Graphics_Help(2); });
}

// Reports a drawing that ended on an error over the text screen the display
// started from.
Display::Step Display::Failed(const ScreenResult& result) {
  Leave_graphics();
  cxl::srestore(text_screen_);
  Error_box(result.error, result.text);
  return Step::kEnd;
}

Display::Step Display::Draw_or_end() {
  const ScreenResult r = Draw();
  if (r.code == kScreenDone) return Step::kGoOn;
  failed_ = true;
  return Failed(r);
}

// A view zoomed in too far brings back the previous view, in a new
// graphics mode. Any change of view can meet it, not only a zoom: a drawing
// stopped with Esc may not have reached the point that overflows. Whatever
// ends the drawing of the previous view short ends the display, so a view
// that cannot be drawn never loops.
Display::Step Display::Redraw() {
  const ScreenResult r = Draw();
  if (r.code == kScreenDone) return Step::kGoOn;
  Failed(r);
  if (r.code != kScreenZoomExceeded) {
    failed_ = true;
    return Step::kEnd;
  }
  view_.zoom = previous_.zoom;
  view_.panX = previous_.panX;
  view_.panY = previous_.panY;
  if (!dosprog::StartGraphicsMode(Settings().ScreenType(), dosprog::GraphicsProfile{false})) {
    Error_box(kErrNoGraphics);
    failed_ = true;
    return Step::kEnd;
  }
  Stop_mouse();
  Start_mouse();
  return Draw_or_end();
}

int Display::Wait_for_input(int& button) {
  dospc::PC& pc = dospc::Machine();
  button = -1;
  if (!mouse_) return Get_One_Char();
  showgmouse();
  // Each look at the keyboard also takes in what the mouse did.
  while (!pc.KeyWaiting() && (button = button_log.Pressed()) < 0) pc.Idle();
  hidegmouse();
  return button >= 0 ? 0 : Get_One_Char();
}

int Display::Gesture(int button, Step& step) {
  dospc::PC& pc = dospc::Machine();
  const bool window = button == 0;
  const int x1 = button_log.button[button].press_x, y1 = button_log.button[button].press_y;
  window ? InitPickWindow(x1, y1) : InitPanLine(x1, y1);
  showgmouse();
  button_log.Clear();
  int key = 0;
  int x2 = x1, y2 = y1;
  for (;;) {
    int x = 0, y = 0;
    getgmousecoords(&x, &y);
    window ? UpdatePickWindow(x, y) : UpdatePanLine(x, y);
    if (pc.KeyWaiting()) {
      key = Get_One_Char();
      break;
    }
    const int pressed = button_log.Pressed();
    if (pressed >= 0) {
      x2 = button_log.button[pressed].press_x;
      y2 = button_log.button[pressed].press_y;
      break;
    }
    ButtonLog::Button& held = button_log.button[button];
    if (held.releases > 0) {
      if (std::abs(held.release_x - x1) >= kDragDistance || std::abs(held.release_y - y1) >= kDragDistance) {
        x2 = held.release_x;
        y2 = held.release_y;
        break;
      }
      held.releases = 0;  // a click: the band stays
    }
    pc.Idle();
  }
  window ? CancelPickWindow() : CancelPanLine();
  if (key != 0) return key;

  step = Step::kGoOn;
  if (x1 == x2 || y1 == y2) return 0;
  if (window) {
    Zoom_window(view_, previous_, x1, y1, x2, y2);
  } else {
    Pan_line(view_, previous_, x1, y1, x2, y2);
  }
  step = Redraw();
  return 0;
}

// P and D: the view cut out of the plot by the translator.
Display::Step Display::Zoomed_output(bool dxf) {
  Leave_graphics();
  whelppcat(dxf ? kDxfHelp : kZoomedPlotHelp);
  cxl::srestore(text_screen_);
  TranslateJob job;
  job.plot = plot_;
  job.plot_path = quil.SelectedPlot;
  job.directory = quil.DefaultDir;
  job.OutputIsDxf = dxf;
  job.ClipToView = true;
  job.view = view_;
  WindowTranslatorUi ui;
  if (Translate_plot(job, Translator_settings(), ui).end == TranslateResult::End::Failed) failed_ = true;
  whelpopc();
  return Step::kEnd;
}

// The screen to the printer; a printer that cannot be opened has been
// reported by the dump, with graphics mode left, and ends the display.
Display::Step Display::Screen_dump() {
  const Settings s;
  whelppcat(kDumpHelp);
  // The port index in the low word, the page orientation in the high one.
  const std::uint32_t port =
      static_cast<std::uint32_t>(s.PrintLandscape() & 0xFFFF) << 16 | static_cast<std::uint32_t>(s.PrintPort() & 0xFFFF);
  const int done = Ithaca_Dump(static_cast<std::int32_t>(port));
  whelpopc();
  if (!done) failed_ = true;
  return done ? Step::kGoOn : Step::kEnd;
}

bool Display::Run() {
  view_.maxx = bgi::getmaxx();
  view_.maxy = bgi::getmaxy();
  Start_mouse();
  whelppcat(kDisplayHelp);

  // The first drawing: a view that cannot be drawn at all ends the display.
  Step step = Draw_or_end();
  dospc::PC& pc = dospc::Machine();
  while (step == Step::kGoOn) {
    // Keys typed ahead and clicks made while drawing are dropped; what a
    // key script holds next is not in the buffer yet and stays.
    pc.FlushKeys();
    button_log.Clear();
    int button = -1;
    int key = Wait_for_input(button);
    if (button >= 0) {
      key = Gesture(button, step);
      if (key == 0) continue;
    }
    std::rewind(plot_);
    switch (View_key(key, view_, previous_)) {
      case ViewAction::kRedraw: step = Redraw(); break;
      case ViewAction::kNothing: break;
      case ViewAction::kHelp: Graphics_Help(1); break;
      case ViewAction::kDump: step = Screen_dump(); break;
      case ViewAction::kZoomedPlot: step = Zoomed_output(false); break;
      case ViewAction::kZoomedDxf: step = Zoomed_output(true); break;
      case ViewAction::kLeave: step = Step::kEnd; break;
    }
  }
  Leave_graphics();
  Stop_mouse();
  whelpopc();
  cxl::srestore(text_screen_);
  return !failed_;
}

}  // namespace

bool Display_mode(std::FILE* plot, const cxl::SavedScreen& text_screen) { return Display(plot, text_screen).Run(); }

}  // namespace plot
