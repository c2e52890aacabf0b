// The window backend: an SDL2 window showing the text screen in the VGA
// 8x16 font or the graphics framebuffer, scaled by a whole number and
// centred with black bars, so the picture keeps its proportions whatever
// the window's shape; keys become BIOS codes, the host pointer drives the
// mouse driver. Events are pumped at
// asks and glances (at most every 2 ms, so that busy loops stay fast),
// at waits and in Idle(); frames are presented at most every 16 ms.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/cp437.h"
#include "platform/pc/font.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"
#include "platform/pc/sdlkeys.h"

namespace dospc {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPumpInterval = std::chrono::milliseconds(2);
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr int kTextBlinkMs = 267;    // attribute blink half-period, as a VGA's 16 frames
constexpr int kCursorBlinkMs = 133;  // cursor half-period, 8 frames

uint32_t Argb(Rgb c) { return 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b; }

class SdlBackend final : public Backend {
 public:
  SdlBackend() : start_(Clock::now()) {}

  bool Init(std::string& error) {
    // The DOS layer owns SIGINT; SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Only the display systems the environment names, unless the user chose
    // a driver: SDL would otherwise try every driver it has, some of which
    // complain on standard error or draw nowhere.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) {
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      const char* x11 = std::getenv("DISPLAY");
      if (wayland && *wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "wayland,x11" : "wayland");
      } else if (x11 && *x11) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    // SDL falls back to drivers that draw into memory when no display can
    // be reached; a window nobody sees would wait for keys for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!ShowsSomething(driver)) {
      error = std::string("the video driver \"") + (driver ? driver : "") + "\" shows nothing";
      return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
      error = std::string("the video driver \"") + driver + "\" has no display";
      return false;
    }
    return true;
  }

  static bool ShowsSomething(const char* driver) {
    if (!driver) return false;
    for (const char* blind : {"offscreen", "dummy", "evdev"}) {
      if (std::strcmp(driver, blind) == 0) return false;
    }
    return true;
  }

  ~SdlBackend() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl"; }

  void ScreenUsed(PC& pc) override {
    if (!window_) OpenWindow(pc);
  }

  void ModeChanged(PC& pc) override {
    if (!window_) return;
    SetUpTexture(pc, /*resize_window=*/true);
    Present(pc);
  }

  void Poll(PC& pc, PollKind) override {
    const auto now = Clock::now();
    if (now - last_pump_ < kPumpInterval) return;
    last_pump_ = now;
    Pump(pc);
    MaybePresent(pc, false);
  }

  void WaitForKey(PC& pc) override {
    MaybePresent(pc, true);
    WaitEvents(pc, 20);
    MaybePresent(pc, false);
  }

  void Idle(PC& pc) override {
    MaybePresent(pc, false);
    WaitEvents(pc, 5);
  }

  bool InputEnded() const override { return false; }

  uint64_t NowUs() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
  }

  void Wait(PC& pc, uint64_t us) override {
    const auto deadline = Clock::now() + std::chrono::microseconds(us);
    MaybePresent(pc, true);
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) break;
      const auto left_ms = std::chrono::duration_cast<milliseconds>(deadline - now).count();
      if (left_ms == 0) {
        std::this_thread::sleep_until(deadline);
        break;
      }
      WaitEvents(pc, static_cast<int>(std::min<long long>(left_ms, 10)));
      MaybePresent(pc, false);
    }
    Pump(pc);
  }

  void Beep(PC&) override {
    // The window has no sound; the terminal the program runs from beeps.
    const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t written = write(fd, "\a", 1);
    (void)written;
    close(fd);
  }

  void MousePositionSet(PC& pc) override {
    if (!window_ || SDL_GetMouseFocus() != window_) return;
    int lx = 0, ly = 0;
    if (pc.InGraphics()) {
      lx = pc.MouseX() / std::max(1, pc.Mode().mouse_x_scale);
      ly = pc.MouseY();
    } else {
      lx = pc.MouseX() / 8 * 8 + 4;
      ly = pc.MouseY() / 8 * 16 + 8;
    }
    const Placement p = Place();
    const int wx = static_cast<int>((p.x + (lx + 0.5) * p.scale) / p.pixels_per_point_x);
    const int wy = static_cast<int>((p.y + (ly + 0.5) * p.scale) / p.pixels_per_point_y);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

 private:
  void OpenWindow(PC& pc) {
    const char* title = program_invocation_short_name;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 400,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) Fatal(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) Fatal(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SetUpTexture(pc, /*resize_window=*/true);
    Present(pc);
  }

  // Where the texture goes in the window: the largest whole-number scale
  // that fits, centred; a window smaller than the picture shrinks it, still
  // in proportion. In renderer pixels, which may be finer than the
  // window's points on a high-density display.
  struct Placement {
    double x = 0, y = 0, scale = 1;
    double pixels_per_point_x = 1, pixels_per_point_y = 1;
  };

  Placement Place() const {
    Placement p;
    int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) return p;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    if (win_w > 0 && win_h > 0) {
      p.pixels_per_point_x = static_cast<double>(out_w) / win_w;
      p.pixels_per_point_y = static_cast<double>(out_h) / win_h;
    }
    const int whole = std::min(out_w / texture_w_, out_h / texture_h_);
    p.scale = whole >= 1 ? whole : std::min(static_cast<double>(out_w) / texture_w_, static_cast<double>(out_h) / texture_h_);
    p.x = std::floor((out_w - texture_w_ * p.scale) / 2);
    p.y = std::floor((out_h - texture_h_ * p.scale) / 2);
    return p;
  }

  // The window takes the mode's size times the largest whole number that
  // fits the desktop's usable area, keeping its centre where it can.
  void SizeWindow(int w, int h) {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
      return;
    }
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{0, 0, w, h};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
      SDL_DisplayMode desktop;
      if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) usable = {0, 0, desktop.w, desktop.h};
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int room_w = usable.w - left - right;
    const int room_h = usable.h - top - bottom;
    int scale = 1;
    while (w * (scale + 1) <= room_w && h * (scale + 1) <= room_h) ++scale;
    int old_x = 0, old_y = 0, old_w = 0, old_h = 0;
    SDL_GetWindowPosition(window_, &old_x, &old_y);
    SDL_GetWindowSize(window_, &old_w, &old_h);
    const int new_w = w * scale, new_h = h * scale;
    if (new_w == old_w && new_h == old_h) return;
    SDL_SetWindowSize(window_, new_w, new_h);
    const int x = std::clamp(old_x + old_w / 2 - new_w / 2, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - new_w));
    const int y = std::clamp(old_y + old_h / 2 - new_h / 2, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - new_h));
    SDL_SetWindowPosition(window_, x, y);
  }

  // The texture is the mode's size (640 x 400 for text).
  void SetUpTexture(PC& pc, bool resize_window) {
    const int w = pc.InGraphics() ? pc.Width() : 640;
    const int h = pc.InGraphics() ? pc.Height() : kTextRows * 16;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) Fatal(std::string("cannot make the screen texture: ") + SDL_GetError());
    texture_w_ = w;
    texture_h_ = h;
    pixels_.assign(static_cast<size_t>(w) * h, 0);
    if (resize_window) SizeWindow(w, h);
  }

  void WaitEvents(PC& pc, int timeout_ms) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms)) Handle(pc, event);
    Pump(pc);
  }

  void Pump(PC& pc) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(pc, event);
    const bool want_cursor = window_ && pc.MouseInstalled() && pc.MousePointerVisible();
    if (want_cursor != cursor_shown_) {
      SDL_ShowCursor(want_cursor ? SDL_ENABLE : SDL_DISABLE);
      cursor_shown_ = want_cursor;
    }
  }

  void Handle(PC& pc, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        pc.RaiseBreak();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // Redrawn at once: the program may be waiting for a key and
            // not look at the screen again for a long time.
            exposed_ = true;
            if (texture_) Present(pc);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        KeyDown(pc, e.key.keysym);
        break;
      case SDL_TEXTINPUT:
        TextInput(pc, e.text.text);
        break;
      case SDL_MOUSEMOTION:
        MovePointer(pc, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MovePointer(pc, e.button.x, e.button.y);
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button >= 0) pc.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }

  // Window points to screen pixels through the placement.
  void MovePointer(PC& pc, int wx, int wy) {
    const Placement p = Place();
    int lx = static_cast<int>(std::floor((wx * p.pixels_per_point_x - p.x) / p.scale));
    int ly = static_cast<int>(std::floor((wy * p.pixels_per_point_y - p.y) / p.scale));
    lx = std::clamp(lx, 0, texture_w_ - 1);
    ly = std::clamp(ly, 0, texture_h_ - 1);
    if (pc.InGraphics()) {
      pc.MouseMoveTo(lx * pc.Mode().mouse_x_scale, ly);
    } else {
      pc.MouseMoveTo(lx / 8 * 8, ly / 16 * 8);
    }
  }

  void KeyDown(PC& pc, const SDL_Keysym& ks) {
    pending_scan_ = 0;
    const KeyTranslation t = TranslateKeyDown(ks.scancode, ks.mod);
    switch (t.kind) {
      case KeyTranslation::Kind::kBreak: pc.RaiseBreak(); break;
      case KeyTranslation::Kind::kKey: pc.PushKey(t.code); break;
      case KeyTranslation::Kind::kCharacterNext: pending_scan_ = t.scan; break;
      case KeyTranslation::Kind::kNone: break;
    }
  }

  void TextInput(PC& pc, const char* utf8) {
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;  // handled as a key combination
    std::string_view text(utf8);
    while (!text.empty()) {
      std::optional<char32_t> cp = PopUtf8(text);
      if (!cp) continue;
      std::optional<uint8_t> ch = UnicodeToCp437(*cp);
      if (!ch) continue;
      uint16_t code = *ch;
      if (pending_scan_) {
        code = static_cast<uint16_t>((pending_scan_ << 8) | *ch);
      } else if (*ch < 0x80) {
        if (auto us = KeyForAscii(static_cast<char>(*ch))) code = *us;
      }
      pending_scan_ = 0;
      pc.PushKey(code);
    }
  }

  bool BlinkPhase(int half_period_ms) const {
    const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - start_).count();
    return (ms / half_period_ms) % 2 == 0;
  }

  void MaybePresent(PC& pc, bool force) {
    if (!window_) return;
    const auto now = Clock::now();
    const bool text_blinks = !pc.InGraphics();
    const int phase = text_blinks ? (BlinkPhase(kTextBlinkMs) ? 1 : 0) | (BlinkPhase(kCursorBlinkMs) ? 2 : 0) : 0;
    const bool dirty = exposed_ || pc.Generation() != shown_generation_ ||
                       pc.PaletteGeneration() != shown_palette_ || phase != shown_phase_;
    if (!dirty) return;
    if (!force && now - last_present_ < kFrameInterval) return;
    Present(pc);
  }

  void Present(PC& pc) {
    const int w = pc.InGraphics() ? pc.Width() : 640;
    const int h = pc.InGraphics() ? pc.Height() : kTextRows * 16;
    if (w != texture_w_ || h != texture_h_) SetUpTexture(pc, false);
    std::array<uint32_t, 256> lut;
    for (int i = 0; i < 256; ++i) lut[i] = Argb(pc.DisplayColor(static_cast<uint8_t>(i)));
    if (pc.InGraphics()) {
      const uint8_t* fb = pc.Framebuffer();
      const size_t n = static_cast<size_t>(pc.Width()) * pc.Height();
      for (size_t i = 0; i < n; ++i) pixels_[i] = lut[fb[i]];
    } else {
      RenderText(pc, lut);
    }
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), texture_w_ * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Placement p = Place();
    const SDL_Rect dst{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(std::lround(texture_w_ * p.scale)),
                       static_cast<int>(std::lround(texture_h_ * p.scale))};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    shown_generation_ = pc.Generation();
    shown_palette_ = pc.PaletteGeneration();
    shown_phase_ = pc.InGraphics() ? 0 : (BlinkPhase(kTextBlinkMs) ? 1 : 0) | (BlinkPhase(kCursorBlinkMs) ? 2 : 0);
    exposed_ = false;
    last_present_ = Clock::now();
  }

  void RenderText(const PC& pc, const std::array<uint32_t, 256>& lut) {
    const Font& font = Font8x16();
    const bool blink_on = BlinkPhase(kTextBlinkMs);
    const bool cursor_on = BlinkPhase(kCursorBlinkMs) && pc.CursorVisible();
    const auto cells = pc.TextCells();
    for (int row = 0; row < kTextRows; ++row) {
      for (int col = 0; col < kTextColumns; ++col) {
        const TextCell cell = cells[row * kTextColumns + col];
        uint32_t fg = lut[cell.attr & 15];
        const uint32_t bg = lut[pc.Blink() ? (cell.attr >> 4) & 7 : cell.attr >> 4];
        if (pc.Blink() && (cell.attr & 0x80) && !blink_on) fg = bg;
        const uint8_t* glyph = font.Glyph(cell.ch);
        const bool cursor_here = cursor_on && row == pc.CursorRow() && col == pc.CursorCol();
        for (int y = 0; y < 16; ++y) {
          uint8_t bits = glyph[y];
          if (cursor_here && y >= pc.CursorStart() && y <= pc.CursorEnd()) bits = 0xFF;
          uint32_t* out = &pixels_[static_cast<size_t>(row * 16 + y) * 640 + col * 8];
          for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        }
      }
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;
  std::vector<uint32_t> pixels_;
  Clock::time_point start_;
  Clock::time_point last_pump_{};
  Clock::time_point last_present_{};
  uint64_t shown_generation_ = ~0ull;
  uint64_t shown_palette_ = ~0ull;
  int shown_phase_ = -1;
  bool exposed_ = true;
  bool cursor_shown_ = false;
  uint8_t pending_scan_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace dospc
