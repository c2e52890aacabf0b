#include "platform/pc/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/pc/backend.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/snapshot.h"

namespace dospc {
namespace {

constexpr size_t kKeyBufferSize = 15;
// A program that keeps reading keys after the script ended and ignores the
// Escape each read returns would never stop; this many reads end it.
constexpr int kMaxReadsAfterEnd = 1000;

constexpr std::array<uint8_t, 16> kDefaultPaletteRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); }

// The EGA's 64 colours: bits 0-2 are blue, green, red at two thirds,
// bits 3-5 the same at one third.
Rgb EgaColor6(uint8_t code) {
  auto level = [code](int hi_bit, int lo_bit) {
    return static_cast<uint8_t>(((code >> hi_bit) & 1) * 42 + ((code >> lo_bit) & 1) * 21);
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

// The 256-colour default: the 16 EGA colours, a grey ramp, 24 hues at three
// intensities and three saturations, then black.
Rgb Default256Color6(int i) {
  if (i < 16) return EgaColor6(kDefaultPaletteRegisters[i]);
  if (i < 32) {
    static constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    const uint8_t g = kGreys[i - 16];
    return Rgb{g, g, g};
  }
  if (i >= 248) return Rgb{};
  const int k = i - 32;             // 0..215
  const int block = k / 24;         // intensity x saturation
  const int hue = k % 24;
  static constexpr int kIntensity[3] = {63, 28, 16};
  const int top = kIntensity[block / 3];
  const int low = top * (block % 3) / 4;  // saturation: low component 0, 1/4, 1/2 of top
  const int sector = hue / 4;
  const int step = hue % 4;
  const int rise = low + (top - low) * step / 4;
  const int fall = top - (top - low) * step / 4;
  int r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = top; g = rise; b = low; break;
    case 1: r = fall; g = top; b = low; break;
    case 2: r = low; g = top; b = rise; break;
    case 3: r = low; g = fall; b = top; break;
    case 4: r = rise; g = low; b = top; break;
    default: r = top; g = low; b = fall; break;
  }
  return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// Owns the PC; at exit it closes the window. The pointer Machine() reads
// is cleared first, so that nothing reaches a PC being destroyed.
struct MachineOwner {
  std::unique_ptr<PC> pc;
  ~MachineOwner() {
    internal::current_machine = nullptr;
    pc.reset();
  }
};

std::unique_ptr<PC>& MachineSlot() {
  static MachineOwner owner;
  return owner.pc;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::unique_ptr<PC> MachineFromEnvironment() {
  const std::string screen = Env("DOSPC_SCREEN");
  if (!screen.empty() && screen != "sdl" && screen != "headless") {
    Fatal("DOSPC_SCREEN must be \"sdl\" or \"headless\", not \"" + screen + "\"");
  }
  std::unique_ptr<Backend> backend;
  std::string error;
  if (screen == "sdl") {
    backend = MakeSdlBackend(error);
    if (!backend) Fatal("DOSPC_SCREEN=sdl but no window is possible: " + error);
  } else if (screen.empty() && (!Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty())) {
    backend = MakeSdlBackend(error);  // falls back to headless below
  }
  if (!backend) {
    HeadlessOptions options;
    std::string keys = Env("DOSPC_KEYS");
    if (!keys.empty() && keys[0] == '@') {
      std::ifstream in(keys.substr(1), std::ios::binary);
      if (!in) Fatal("DOSPC_KEYS: cannot read the key script " + keys.substr(1));
      std::ostringstream text;
      text << in.rdbuf();
      keys = text.str();
    }
    options.script = keys;
    const std::string snap = Env("DOSPC_SNAP");
    if (!snap.empty()) options.snapshot_dir = snap;
    backend = MakeHeadlessBackend(options, error);
    if (!backend) Fatal("DOSPC_KEYS: " + error);
  }
  auto pc = std::make_unique<PC>(std::move(backend));
  const std::string mouse = Env("DOSPC_MOUSE");
  if (mouse == "0") {
    pc->SetMouseInstalled(false);
  } else if (!mouse.empty() && mouse != "1") {
    Fatal("DOSPC_MOUSE must be 0 or 1, not \"" + mouse + "\"");
  }
  return pc;
}

}  // namespace

void Fatal(const std::string& message) {
  std::fprintf(stderr, "dospc: %s\n", message.c_str());
  std::exit(125);
}

namespace internal {

PC* current_machine = nullptr;

PC& MakeMachine() {
  auto& slot = MachineSlot();
  if (!slot) slot = MachineFromEnvironment();
  current_machine = slot.get();
  return *slot;
}

}  // namespace internal

std::unique_ptr<PC> SwapMachine(std::unique_ptr<PC> pc) {
  auto& slot = MachineSlot();
  std::swap(slot, pc);
  internal::current_machine = slot.get();
  return pc;
}

PC::PC(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  ClearText();
  ResetPalette();
}

PC::~PC() = default;

// ---- Keyboard ----

bool PC::KeyWaiting() {
  ScreenUsed();
  backend_->Poll(*this, PollKind::kKeyAsk);
  return !keys_.empty() || backend_->InputEnded();
}

bool PC::BusyKeyWaiting() {
  ScreenUsed();
  backend_->Poll(*this, PollKind::kGlance);
  // A used-up script types nothing: a busy loop ends by itself, and only a
  // real ask or read acts as Ctrl-Break.
  return !keys_.empty();
}

uint16_t PC::ReadKey() {
  ScreenUsed();
  for (;;) {
    if (!keys_.empty()) {
      const uint16_t key = keys_.front();
      keys_.pop_front();
      exhausted_reads_ = 0;
      return key;
    }
    if (backend_->InputEnded()) {
      if (++exhausted_reads_ > kMaxReadsAfterEnd) {
        Fatal("the key script is used up and the program keeps reading keys");
      }
      RaiseBreak();
      return kKeyEsc;
    }
    backend_->WaitForKey(*this);
  }
}

void PC::FlushKeys() { keys_.clear(); }

void PC::Idle() { backend_->Idle(*this); }

bool PC::PushKey(uint16_t code) {
  if (keys_.size() >= kKeyBufferSize) return false;
  keys_.push_back(code);
  return true;
}

// ---- Text screen ----

void PC::ScreenUsed() { backend_->ScreenUsed(*this); }

TextCell PC::Cell(int row, int col) const {
  if (row < 0 || row >= kTextRows || col < 0 || col >= kTextColumns) return TextCell{};
  return text_[row * kTextColumns + col];
}

void PC::SetCell(int row, int col, TextCell cell) {
  if (row < 0 || row >= kTextRows || col < 0 || col >= kTextColumns) return;
  ScreenUsed();
  text_[row * kTextColumns + col] = cell;
  Touch();
}

std::span<TextCell> PC::TextCells() {
  ScreenUsed();
  Touch();
  return text_;
}

void PC::ClearText(uint8_t attr) {
  text_.fill(TextCell{' ', attr});
  Touch();
}

void PC::SetCursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, kTextRows - 1);
  cursor_col_ = std::clamp(col, 0, kTextColumns - 1);
  Touch();
}

void PC::SetCursorShape(int start, int end) {
  cursor_start_ = start & 0x3F;
  cursor_end_ = end & 0x1F;
  Touch();
}

void PC::SetBlink(bool blink) {
  blink_ = blink;
  Touch();
}

// ---- Graphics ----

void PC::EnterGraphics(const GraphicsMode& mode) {
  if (mode.width < 1 || mode.width > 4096 || mode.height < 1 || mode.height > 4096 ||
      (mode.colors != 2 && mode.colors != 4 && mode.colors != 16 && mode.colors != 256)) {
    Fatal("unsupported graphics mode " + std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
          std::to_string(mode.colors));
  }
  mode_ = mode;
  in_graphics_ = true;
  framebuffer_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  bios_video_mode_ = mode.bios_mode;
  ResetPalette();
  Touch();
  ScreenUsed();
  backend_->ModeChanged(*this);
}

void PC::LeaveGraphics() {
  if (!in_graphics_) return;
  in_graphics_ = false;
  mode_ = GraphicsMode{};
  framebuffer_.clear();
  framebuffer_.shrink_to_fit();
  bios_video_mode_ = 3;
  ClearText();
  cursor_row_ = cursor_col_ = 0;
  cursor_start_ = 14;
  cursor_end_ = 15;
  blink_ = true;
  ResetPalette();
  Touch();
  backend_->ModeChanged(*this);
}

// ---- Palette ----

void PC::SetDac(int index, uint8_t r, uint8_t g, uint8_t b) {
  dac_[index & 255] = Rgb{Expand6(r), Expand6(g), Expand6(b)};
  ++palette_generation_;
}

Rgb PC::Dac(int index) const {
  const Rgb& c = dac_[index & 255];
  return Rgb{static_cast<uint8_t>(c.r >> 2), static_cast<uint8_t>(c.g >> 2), static_cast<uint8_t>(c.b >> 2)};
}

void PC::SetDacRgb(int index, Rgb rgb) {
  SetDac(index, static_cast<uint8_t>(rgb.r >> 2), static_cast<uint8_t>(rgb.g >> 2),
         static_cast<uint8_t>(rgb.b >> 2));
}

Rgb PC::DacRgb(int index) const { return dac_[index & 255]; }

void PC::SetPaletteRegister(int index, uint8_t value) {
  palette_registers_[index & 15] = value & 63;
  ++palette_generation_;
}

uint8_t PC::PaletteRegister(int index) const { return palette_registers_[index & 15]; }

void PC::ResetPalette() {
  palette_registers_ = kDefaultPaletteRegisters;
  const bool full = in_graphics_ && mode_.colors == 256;
  for (int i = 0; i < 256; ++i) {
    // Modes of up to 16 colours keep the EGA colours in the first 64 registers.
    const Rgb c = (!full && i < 64) ? EgaColor6(static_cast<uint8_t>(i)) : Default256Color6(i);
    dac_[i] = Rgb{Expand6(c.r), Expand6(c.g), Expand6(c.b)};
  }
  ++palette_generation_;
}

Rgb PC::DisplayColor(uint8_t pixel) const {
  if (in_graphics_ && mode_.colors == 256) return dac_[pixel];
  return dac_[palette_registers_[pixel & 15]];
}

// ---- Clock ----

uint32_t PC::Ticks() {
  const unsigned __int128 us = backend_->NowUs();
  return static_cast<uint32_t>(us * 1193182u / (65536u * 1000000ull));
}

uint64_t PC::NowMs() { return backend_->NowUs() / 1000; }

void PC::DelayMs(uint32_t ms) { backend_->Wait(*this, static_cast<uint64_t>(ms) * 1000); }

void PC::SleepSeconds(unsigned seconds) { backend_->Wait(*this, static_cast<uint64_t>(seconds) * 1000000); }

// ---- Mouse ----

int PC::MouseSpaceWidth() const { return in_graphics_ ? mode_.width * mode_.mouse_x_scale : 640; }
int PC::MouseSpaceHeight() const { return in_graphics_ ? mode_.height : 200; }

bool PC::MouseReset(int* buttons) {
  if (buttons) *buttons = 0;
  if (!mouse_present_) return false;
  const uint16_t held = mouse_.buttons;
  mouse_ = MouseState{};
  mouse_.buttons = held;
  mouse_.max_x = MouseSpaceWidth() - 1;
  mouse_.max_y = MouseSpaceHeight() - 1;
  mouse_.x = MouseSpaceWidth() / 2;
  mouse_.y = MouseSpaceHeight() / 2;
  if (buttons) *buttons = 2;
  return true;
}

void PC::MouseShow() {
  if (!mouse_present_) return;
  if (mouse_.show_count < 0) ++mouse_.show_count;
}

void PC::MouseHide() {
  if (!mouse_present_) return;
  --mouse_.show_count;
}

ButtonInfo PC::MouseStatus() const {
  return ButtonInfo{mouse_.buttons, 0, mouse_.x, mouse_.y};
}

void PC::MouseSetPosition(int x, int y) {
  if (!mouse_present_) return;
  mouse_.x = std::clamp(x, mouse_.min_x, mouse_.max_x);
  mouse_.y = std::clamp(y, mouse_.min_y, mouse_.max_y);
  backend_->MousePositionSet(*this);
}

ButtonInfo PC::MousePresses(int button) {
  if (!mouse_present_) return ButtonInfo{};
  backend_->Poll(*this, PollKind::kMouseAsk);
  if (button < 0 || button > 2) return ButtonInfo{mouse_.buttons, 0, mouse_.x, mouse_.y};
  ButtonInfo info = mouse_.presses[button];
  info.buttons = mouse_.buttons;
  mouse_.presses[button].count = 0;
  return info;
}

ButtonInfo PC::MouseReleases(int button) {
  if (!mouse_present_) return ButtonInfo{};
  backend_->Poll(*this, PollKind::kMouseAsk);
  if (button < 0 || button > 2) return ButtonInfo{mouse_.buttons, 0, mouse_.x, mouse_.y};
  ButtonInfo info = mouse_.releases[button];
  info.buttons = mouse_.buttons;
  mouse_.releases[button].count = 0;
  return info;
}

void PC::MouseSetRangeX(int min, int max) {
  if (!mouse_present_) return;
  if (min > max) std::swap(min, max);
  mouse_.min_x = min;
  mouse_.max_x = max;
  mouse_.x = std::clamp(mouse_.x, min, max);
}

void PC::MouseSetRangeY(int min, int max) {
  if (!mouse_present_) return;
  if (min > max) std::swap(min, max);
  mouse_.min_y = min;
  mouse_.max_y = max;
  mouse_.y = std::clamp(mouse_.y, min, max);
}

void PC::MouseMotion(int* dx, int* dy) {
  *dx = mouse_.mickeys_x;
  *dy = mouse_.mickeys_y;
  mouse_.mickeys_x = mouse_.mickeys_y = 0;
}

void PC::SetMouseHandler(uint16_t mask, MouseHandler handler) {
  mouse_.handler_mask = handler ? mask : 0;
  mouse_.handler = std::move(handler);
}

void PC::CallMouseHandler(uint16_t condition, int dmx, int dmy) {
  const uint16_t hit = condition & mouse_.handler_mask;
  if (!hit || !mouse_.handler) return;
  MouseEvent event;
  event.condition = hit;
  event.buttons = mouse_.buttons;
  event.x = static_cast<int16_t>(mouse_.x);
  event.y = static_cast<int16_t>(mouse_.y);
  event.mickeys_x = static_cast<int16_t>(dmx);
  event.mickeys_y = static_cast<int16_t>(dmy);
  // A handler may replace itself; call a copy.
  MouseHandler handler = mouse_.handler;
  handler(event);
}

void PC::MouseMoveTo(int x, int y) {
  if (!mouse_present_) return;
  x = std::clamp(x, mouse_.min_x, mouse_.max_x);
  y = std::clamp(y, mouse_.min_y, mouse_.max_y);
  if (x == mouse_.x && y == mouse_.y) return;
  const int dmx = x - mouse_.x;
  const int dmy = 2 * (y - mouse_.y);
  mouse_.mickeys_x += dmx;
  mouse_.mickeys_y += dmy;
  mouse_.x = x;
  mouse_.y = y;
  CallMouseHandler(kMouseMoved, dmx, dmy);
}

void PC::MouseButton(int button, bool down) {
  if (!mouse_present_ || button < 0 || button > 2) return;
  const uint16_t bit = static_cast<uint16_t>(1 << button);
  static constexpr uint16_t kPressed[3] = {kMouseLeftPressed, kMouseRightPressed, kMouseMiddlePressed};
  static constexpr uint16_t kReleased[3] = {kMouseLeftReleased, kMouseRightReleased, kMouseMiddleReleased};
  if (down == ((mouse_.buttons & bit) != 0)) return;
  ButtonInfo& info = down ? mouse_.presses[button] : mouse_.releases[button];
  if (down) {
    mouse_.buttons |= bit;
  } else {
    mouse_.buttons &= static_cast<uint16_t>(~bit);
  }
  ++info.count;
  info.x = mouse_.x;
  info.y = mouse_.y;
  CallMouseHandler(down ? kPressed[button] : kReleased[button], 0, 0);
}

void PC::MouseInt(MouseRegs& r) {
  if (!mouse_present_) {
    if (r.ax == 0) r.ax = r.bx = 0;
    return;
  }
  auto s16 = [](uint16_t v) { return static_cast<int>(static_cast<int16_t>(v)); };
  auto u16 = [](int v) { return static_cast<uint16_t>(v); };
  switch (r.ax) {
    case 0: {
      int buttons = 0;
      r.ax = MouseReset(&buttons) ? 0xFFFF : 0;
      r.bx = u16(buttons);
      break;
    }
    case 1: MouseShow(); break;
    case 2: MouseHide(); break;
    case 3: {
      const ButtonInfo s = MouseStatus();
      r.bx = s.buttons;
      r.cx = u16(s.x);
      r.dx = u16(s.y);
      break;
    }
    case 4: MouseSetPosition(s16(r.cx), s16(r.dx)); break;
    case 5:
    case 6: {
      const ButtonInfo i = r.ax == 5 ? MousePresses(r.bx) : MouseReleases(r.bx);
      r.ax = i.buttons;
      r.bx = i.count;
      r.cx = u16(i.x);
      r.dx = u16(i.y);
      break;
    }
    case 7: MouseSetRangeX(s16(r.cx), s16(r.dx)); break;
    case 8: MouseSetRangeY(s16(r.cx), s16(r.dx)); break;
    case 11: {
      int dx = 0, dy = 0;
      MouseMotion(&dx, &dy);
      r.cx = u16(dx);
      r.dx = u16(dy);
      break;
    }
    case 12:
      // The handler itself comes from SetMouseHandler(); CX is the new mask.
      mouse_.handler_mask = mouse_.handler ? r.cx : 0;
      break;
    default: break;
  }
}

// ---- Ctrl-Break, sound, snapshots ----

void PC::SetBreakHandler(std::function<void()> handler) { break_handler_ = std::move(handler); }

void PC::RaiseBreak() {
  if (!break_handler_) std::exit(1);
  std::function<void()> handler = break_handler_;
  handler();
}

void PC::Beep() {
  ++beeps_;
  backend_->Beep(*this);
}

bool PC::WriteSnapshot(const std::filesystem::path& dir, const std::string& name, std::string& error) const {
  if (in_graphics_) {
    std::vector<Rgb> palette(static_cast<size_t>(mode_.colors));
    for (int i = 0; i < mode_.colors; ++i) palette[i] = DisplayColor(static_cast<uint8_t>(i));
    return WriteIndexedPng(dir / (name + ".png"), mode_.width, mode_.height, framebuffer_.data(), palette, error);
  }
  return WriteFile(dir / (name + ".txt"), TextScreenUtf8(text_), error) &&
         WriteFile(dir / (name + ".attr"), TextScreenAttributes(text_), error);
}

}  // namespace dospc
