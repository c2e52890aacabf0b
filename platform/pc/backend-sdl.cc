// The window backend: an SDL2 window showing the text screen in the VGA
// 8x16 font or the graphics framebuffer, integer-scaled; keys become BIOS
// codes, the host pointer drives the mouse driver. Events are pumped at
// asks and glances (at most every 2 ms, so that busy loops stay fast),
// at waits and in Idle(); frames are presented at most every 16 ms.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/cp437.h"
#include "platform/pc/font.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"

namespace dospc {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPumpInterval = std::chrono::milliseconds(2);
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr int kTextBlinkMs = 267;    // attribute blink half-period, as a VGA's 16 frames
constexpr int kCursorBlinkMs = 133;  // cursor half-period, 8 frames

// PC scan codes (set 1) of the keys that type characters, by SDL scan code.
uint8_t CharacterScanCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return kLetters[sc - SDL_SCANCODE_A];
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    default: return 0;
  }
}

// Keys without a character (or with a fixed one), as normal / Shift / Ctrl / Alt.
struct SpecialKey {
  SDL_Scancode sc;
  uint16_t normal, shift, ctrl, alt;
};

constexpr SpecialKey kSpecialKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
};

// The keypad's navigation meanings when Num Lock is off.
constexpr SpecialKey kKeypadNavigation[] = {
    {SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700, 0},  {SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00, 0},
    {SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400, 0},  {SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300, 0},
    {SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400, 0},  {SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500, 0},
    {SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100, 0},  {SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600, 0},
    {SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200, 0},  {SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300, 0},
};

uint32_t Argb(Rgb c) { return 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b; }

class SdlBackend final : public Backend {
 public:
  SdlBackend() : start_(Clock::now()) {}

  bool Init(std::string& error) {
    // The DOS layer owns SIGINT; SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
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
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(lx) + 0.5f, static_cast<float>(ly) + 0.5f, &wx, &wy);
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
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SetUpTexture(pc, /*resize_window=*/true);
    Present(pc);
  }

  // The texture is the mode's size (640 x 400 for text); SDL's logical size
  // scales it by whole numbers and maps pointer positions back.
  void SetUpTexture(PC& pc, bool resize_window) {
    const int w = pc.InGraphics() ? pc.Width() : 640;
    const int h = pc.InGraphics() ? pc.Height() : kTextRows * 16;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) Fatal(std::string("cannot make the screen texture: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(renderer_, w, h);
    texture_w_ = w;
    texture_h_ = h;
    pixels_.assign(static_cast<size_t>(w) * h, 0);
    if (resize_window) {
      int scale = 1;
      SDL_DisplayMode desktop;
      if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
        while (w * (scale + 1) <= desktop.w * 9 / 10 && h * (scale + 1) <= desktop.h * 9 / 10 && scale < 4) ++scale;
      }
      SDL_SetWindowSize(window_, w * scale, h * scale);
    }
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
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          exposed_ = true;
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

  void MovePointer(PC& pc, int lx, int ly) {
    lx = std::clamp(lx, 0, texture_w_ - 1);
    ly = std::clamp(ly, 0, texture_h_ - 1);
    if (pc.InGraphics()) {
      pc.MouseMoveTo(lx * pc.Mode().mouse_x_scale, ly);
    } else {
      pc.MouseMoveTo(lx / 8 * 8, ly / 16 * 8);
    }
  }

  void KeyDown(PC& pc, const SDL_Keysym& ks) {
    const SDL_Scancode sc = ks.scancode;
    const bool ctrl = (ks.mod & KMOD_CTRL) != 0;
    const bool alt = (ks.mod & KMOD_ALT) != 0;
    const bool shift = (ks.mod & KMOD_SHIFT) != 0;
    pending_scan_ = 0;
    if ((ctrl && (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_SCROLLLOCK)) ||
        sc == SDL_SCANCODE_CANCEL) {
      pc.RaiseBreak();
      return;
    }
    auto pick = [&](const SpecialKey& k) { return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.normal; };
    if ((ks.mod & KMOD_NUM) == 0) {
      for (const SpecialKey& k : kKeypadNavigation) {
        if (k.sc == sc) {
          if (const uint16_t code = pick(k)) pc.PushKey(code);
          return;
        }
      }
    }
    for (const SpecialKey& k : kSpecialKeys) {
      if (k.sc == sc) {
        pc.PushKey(pick(k));
        return;
      }
    }
    const uint8_t scan = CharacterScanCode(sc);
    if (scan == 0) return;
    if (ctrl && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
      pc.PushKey(static_cast<uint16_t>((scan << 8) | (sc - SDL_SCANCODE_A + 1)));
    } else if (alt && ((sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z))) {
      pc.PushKey(static_cast<uint16_t>(scan << 8));
    } else if (alt && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
      pc.PushKey(static_cast<uint16_t>((0x78 + (sc - SDL_SCANCODE_1)) << 8));
    } else if (!ctrl && !alt) {
      pending_scan_ = scan;  // the character comes with the text event that follows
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
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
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
