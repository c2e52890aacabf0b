// Keyboard and mouse input, key bindings, help categories, line input and
// the error pop-up.
#include <algorithm>
#include <deque>
#include <map>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"
#include "platform/pc/keycodes.h"

namespace cxl {
using namespace internal;

namespace {

std::map<uint16_t, std::function<void()>> g_bindings;
int g_suspended = 0;

int g_help_current = 0;
std::vector<int> g_help_stack;

bool g_mouse_present = false;
int g_mouse_level = 0;
bool g_pointer_shown = false;
std::deque<Event> g_mouse_events;

int g_err_battr = Attr(15, 4), g_err_wattr = Attr(15, 4);

void PollMouse(dospc::PC& pc) {
  // Presses before releases: a click that went down and up between two
  // looks still reads as press, then release.
  for (int button = 0; button < 2; ++button) {
    const dospc::ButtonInfo p = pc.MousePresses(button);
    if (p.count > 0) g_mouse_events.push_back({Event::Kind::kPress, 0, button, p.y / 8, p.x / 8});
    const dospc::ButtonInfo r = pc.MouseReleases(button);
    if (r.count > 0) g_mouse_events.push_back({Event::Kind::kRelease, 0, button, r.y / 8, r.x / 8});
  }
}

Event NextEvent(bool mouse) {
  dospc::PC& pc = dospc::Machine();
  for (;;) {
    if (mouse && !g_mouse_events.empty()) {
      Event e = g_mouse_events.front();
      g_mouse_events.pop_front();
      return e;
    }
    if (pc.KeyWaiting()) {
      const uint16_t key = pc.ReadKey();
      auto it = g_bindings.find(key);
      if (g_suspended == 0 && it != g_bindings.end() && it->second) {
        // Copy: the function may rebind its own key.
        std::function<void()> func = it->second;
        func();
        continue;
      }
      return {Event::Kind::kKey, key, 0, 0, 0};
    }
    if (mouse) {
      PollMouse(pc);
      if (!g_mouse_events.empty()) continue;
    }
    pc.Idle();
  }
}

}  // namespace

Event wgetevent() { return NextEvent(msclicks()); }

uint16_t getxch() { return NextEvent(false).key; }

void setonkey(uint16_t key, std::function<void()> func) {
  if (func)
    g_bindings[key] = std::move(func);
  else
    g_bindings.erase(key);
}
void freonkey() { g_bindings.clear(); }
void onkeyoff() { ++g_suspended; }
void onkeyon() {
  if (g_suspended > 0) --g_suspended;
}

void whelpcat(int category) { g_help_current = category; }
void whelppcat(int category) {
  g_help_stack.push_back(g_help_current);
  g_help_current = category;
}
void whelpopc() {
  if (g_help_stack.empty()) return;
  g_help_current = g_help_stack.back();
  g_help_stack.pop_back();
}
void whelpclr() {
  g_help_current = 0;
  g_help_stack.clear();
}
int whelpcur() { return g_help_current; }
int whelpfind() {
  if (g_help_current) return g_help_current;
  for (auto it = g_help_stack.rbegin(); it != g_help_stack.rend(); ++it)
    if (*it) return *it;
  return 0;
}

int msinit() {
  dospc::PC& pc = dospc::Machine();
  g_mouse_present = pc.MouseReset();
  g_mouse_events.clear();
  if (g_mouse_present) {
    pc.MouseSetRangeX(0, dospc::kTextColumns * 8 - 1);
    pc.MouseSetRangeY(0, dospc::kTextRows * 8 - 1);
  }
  g_pointer_shown = false;
  return g_mouse_present ? 1 : 0;
}

void mssupport(int level) {
  g_mouse_level = level;
  if (!g_mouse_present) return;
  if (level & MS_CURS)
    msshowcur();
  else
    mshidecur();
}

bool msclicks() { return g_mouse_present && (g_mouse_level & MS_CLICK); }

void msshowcur() {
  if (!g_mouse_present || g_pointer_shown) return;
  dospc::Machine().MouseShow();
  g_pointer_shown = true;
}

void mshidecur() {
  if (!g_mouse_present || !g_pointer_shown) return;
  dospc::Machine().MouseHide();
  g_pointer_shown = false;
}

int wgetns(std::string& text, int maxchars) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  int row = 0, col = 0;
  wreadcur(&row, &col);
  const int visible = std::max(1, std::min(maxchars, w->Cols() - col));
  std::string buf = text.substr(0, static_cast<size_t>(std::max(0, maxchars)));
  int pos = static_cast<int>(buf.size());
  int first = 0;  // first character shown
  dospc::PC& pc = dospc::Machine();
  for (;;) {
    if (pos < first) first = pos;
    if (pos >= first + visible) first = pos - visible + 1;
    std::string shown = buf.substr(std::min(buf.size(), static_cast<size_t>(first)), visible);
    shown.resize(visible, ' ');
    wprints(row, col, w->attr, shown);
    w->row = row;
    w->col = col + pos - first;
    PlaceCursor();
    const uint16_t key = getxch();
    const uint8_t ch = key & 0xFF;
    if (key == dospc::kKeyEnter) {
      text = buf;
      return Fail(W_NOERROR);
    }
    if (key == dospc::kKeyEsc) return Fail(W_ESCPRESS);
    if (key == dospc::kKeyBackspace) {
      if (pos > 0) buf.erase(static_cast<size_t>(--pos), 1);
    } else if (key == dospc::kKeyDel) {
      if (pos < static_cast<int>(buf.size())) buf.erase(static_cast<size_t>(pos), 1);
    } else if (key == dospc::kKeyLeft) {
      if (pos > 0) --pos;
    } else if (key == dospc::kKeyRight) {
      if (pos < static_cast<int>(buf.size())) ++pos;
    } else if (key == dospc::kKeyHome) {
      pos = 0;
    } else if (key == dospc::kKeyEnd) {
      pos = static_cast<int>(buf.size());
    } else if (ch >= 0x20 && ch != 0x7F && ch != 0xFF) {
      if (static_cast<int>(buf.size()) < maxchars)
        buf.insert(static_cast<size_t>(pos++), 1, static_cast<char>(ch));
      else
        pc.Beep();
    }
  }
}

void wperrattr(int battr, int wattr) {
  g_err_battr = battr;
  g_err_wattr = wattr;
}

int wperror(std::string_view message) {
  const int width = std::min(static_cast<int>(message.size()) + 4, dospc::kTextColumns);
  const int scol = (dospc::kTextColumns - width) / 2;
  if (!wopen(11, scol, 13, scol + width - 1, BT_SINGLE, g_err_battr, g_err_wattr)) return werrno();
  wprints(0, 1, g_err_wattr, message);
  dospc::Machine().Beep();
  getxch();
  wclose();
  return Fail(W_NOERROR);
}

}  // namespace cxl
