// The PC the programs run on: an 80 x 25 text screen, a graphics
// framebuffer with its palette, the BIOS keyboard buffer, the mouse driver,
// the timer tick and Ctrl-Break. One object per program (Machine()); a
// backend (backend.h) shows it and feeds it input.
//
// Input timing. The program asks for input in three ways:
//   asks    KeyWaiting(), ReadKey(), and the mouse driver's button press and
//           release queries (functions 5 and 6);
//   glances BusyKeyWaiting(), for loops that are busy drawing or printing
//           and only look for Escape;
//   waits   ReadKey() when no key is queued.
// A window backend delivers what the user does whenever it pumps events
// (at asks, glances, waits, delays and Idle()). A headless run hands the
// next scripted event to the next ask, one event per ask, and to a glance
// only when the script says {after:N} (keyscript.h, docs/platform.md).
//
// Graphics. EnterGraphics() gives a framebuffer of palette indices; the
// BGI layer draws into it directly and calls Touch() after each drawing
// call so that a window knows to redraw. Pixel values of modes with up to
// 16 colours pass through the 16 palette registers to the 256-entry DAC,
// as on a VGA; 256-colour modes index the DAC directly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dospc {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const TextCell&) const = default;
};

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

struct GraphicsMode {
  int width = 640;
  int height = 480;
  int colors = 16;           // 2, 4, 16 or 256
  uint8_t bios_mode = 0x12;  // value of the BIOS video-mode byte in this mode
  int mouse_x_scale = 1;     // 2 in 320-pixel-wide modes: the mouse driver counts 640 across
  bool driver_pointer = true;  // false where the mouse driver cannot draw its pointer
};

// Condition bits of mouse events (the event mask of mouse function 12).
inline constexpr uint16_t kMouseMoved = 0x01;
inline constexpr uint16_t kMouseLeftPressed = 0x02;
inline constexpr uint16_t kMouseLeftReleased = 0x04;
inline constexpr uint16_t kMouseRightPressed = 0x08;
inline constexpr uint16_t kMouseRightReleased = 0x10;
inline constexpr uint16_t kMouseMiddlePressed = 0x20;
inline constexpr uint16_t kMouseMiddleReleased = 0x40;

// What the mouse driver passes to an event handler (AX, BX, CX, DX, SI, DI).
struct MouseEvent {
  uint16_t condition = 0;  // AX: which events happened
  uint16_t buttons = 0;    // BX: bit 0 left, bit 1 right, bit 2 middle
  int16_t x = 0;           // CX, driver coordinates
  int16_t y = 0;           // DX
  int16_t mickeys_x = 0;   // SI: raw horizontal motion count
  int16_t mickeys_y = 0;   // DI
};
using MouseHandler = std::function<void(const MouseEvent&)>;

// Registers of an interrupt 0x33 call.
struct MouseRegs {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
};

struct ButtonInfo {
  uint16_t buttons = 0;  // buttons down now
  uint16_t count = 0;    // presses (or releases) since the last query
  int x = 0;             // position at the last one
  int y = 0;
};

class Backend;

class PC {
 public:
  explicit PC(std::unique_ptr<Backend> backend);
  ~PC();
  PC(const PC&) = delete;
  PC& operator=(const PC&) = delete;

  Backend& backend() { return *backend_; }

  // ---- Keyboard (interrupt 0x16) ----
  // Function 1: true when a key is in the buffer; does not remove it. An ask.
  // Also true once a headless script is used up, so that a polling loop goes
  // on to read the key (which then acts as Ctrl-Break).
  bool KeyWaiting();
  // As KeyWaiting(), for busy loops that only look for Escape: a glance.
  // A used-up script gives it nothing, so a drawing runs to its end.
  bool BusyKeyWaiting();
  // Function 0: waits for a key and removes it. A headless run whose script
  // is used up runs the Ctrl-Break handler instead and, if it returns,
  // returns Esc.
  uint16_t ReadKey();
  // Drops the keys in the buffer.
  void FlushKeys();
  // For waiting loops with nothing to do until input arrives: a window
  // backend sleeps a little here instead of spinning. Not an ask.
  void Idle();
  // Puts a key into the buffer (15 keys, as the BIOS keeps); false when full.
  bool PushKey(uint16_t code);
  bool KeysQueued() const { return !keys_.empty(); }

  // ---- Text screen ----
  TextCell Cell(int row, int col) const;
  // Out-of-range positions are ignored.
  void SetCell(int row, int col, TextCell cell);
  // The 80 x 25 cells, row by row; writing through the span is allowed.
  std::span<TextCell> TextCells();
  std::span<const TextCell> TextCells() const { return text_; }
  void ClearText(uint8_t attr = 0x07);
  void SetCursor(int row, int col);
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  // Scan lines start..end of the 16-line cell (BIOS function 1); a start
  // with bit 5 set hides the cursor.
  void SetCursorShape(int start, int end);
  int CursorStart() const { return cursor_start_; }
  int CursorEnd() const { return cursor_end_; }
  bool CursorVisible() const { return (cursor_start_ & 0x20) == 0; }
  // Attribute bit 7: blinking (true, the default) or bright background.
  void SetBlink(bool blink);
  bool Blink() const { return blink_; }

  // ---- Graphics ----
  // Switches to a graphics mode: a cleared framebuffer, default palette.
  void EnterGraphics(const GraphicsMode& mode);
  // Back to 80 x 25 text mode 3, which (as a BIOS mode set does) clears the
  // text screen and restores the default palette.
  void LeaveGraphics();
  bool InGraphics() const { return in_graphics_; }
  const GraphicsMode& Mode() const { return mode_; }
  int Width() const { return mode_.width; }
  int Height() const { return mode_.height; }
  // Row-major palette indices, Width() per row. REQUIRES: InGraphics().
  uint8_t* Framebuffer() { return framebuffer_.data(); }
  const uint8_t* Framebuffer() const { return framebuffer_.data(); }
  // Something on the screen changed (the BGI layer calls this once per call).
  void Touch() { ++generation_; }
  uint64_t Generation() const { return generation_; }

  // ---- Palette ----
  // DAC registers as the VGA holds them: 6-bit intensities 0..63.
  void SetDac(int index, uint8_t r, uint8_t g, uint8_t b);
  Rgb Dac(int index) const;
  // The same registers in 8-bit terms (the low 2 bits are dropped on set).
  void SetDacRgb(int index, Rgb rgb);
  Rgb DacRgb(int index) const;
  // The 16 palette registers of the attribute controller (values 0..63).
  void SetPaletteRegister(int index, uint8_t value);
  uint8_t PaletteRegister(int index) const;
  // Palette registers and DAC as a mode set leaves them.
  void ResetPalette();
  // The colour a pixel value shows in the current mode.
  Rgb DisplayColor(uint8_t pixel) const;
  uint64_t PaletteGeneration() const { return palette_generation_; }

  // The BIOS data area's video-mode byte (0x40:0x49): 3 in text mode,
  // the mode's number in graphics; programs may write it.
  uint8_t BiosVideoMode() const { return bios_video_mode_; }
  void SetBiosVideoMode(uint8_t mode) { bios_video_mode_ = mode; }

  // ---- Clock ----
  // Timer ticks since the machine started (1193182 / 65536 per second).
  uint32_t Ticks();
  uint64_t NowMs();
  // Waits; headless runs only advance their clock.
  void DelayMs(uint32_t ms);
  void SleepSeconds(unsigned seconds);

  // ---- Mouse driver (interrupt 0x33) ----
  // Functions 0-8, 11 and 12 with their register conventions; others leave
  // the registers as they are. Function 12 takes the handler set with
  // SetMouseHandler(), since a far pointer has no meaning here.
  void MouseInt(MouseRegs& regs);
  bool MouseInstalled() const { return mouse_present_; }
  void SetMouseInstalled(bool present) { mouse_present_ = present; }
  // Function 0: true (and the button count in `buttons`) when installed.
  bool MouseReset(int* buttons = nullptr);
  void MouseShow();                // function 1
  void MouseHide();                // function 2
  ButtonInfo MouseStatus() const;  // function 3: buttons and position
  void MouseSetPosition(int x, int y);  // function 4
  ButtonInfo MousePresses(int button);  // function 5; an ask
  ButtonInfo MouseReleases(int button); // function 6; an ask
  void MouseSetRangeX(int min, int max);  // function 7
  void MouseSetRangeY(int min, int max);  // function 8
  // Function 11: motion in mickeys since the last call (8 per 8 pixels
  // across, 16 per 8 pixels down).
  void MouseMotion(int* dx, int* dy);
  // Function 12: `handler` runs for the events in `mask`, from inside
  // whichever call delivered the input (an ask, a wait).
  void SetMouseHandler(uint16_t mask, MouseHandler handler);
  // Pointer shown (show count 0) and drawn by the driver in this mode.
  bool MousePointerVisible() const { return mouse_.show_count >= 0 && (!in_graphics_ || mode_.driver_pointer); }
  int MouseShowCount() const { return mouse_.show_count; }
  int MouseX() const { return mouse_.x; }
  int MouseY() const { return mouse_.y; }
  // The driver's coordinate space: 640 x 200 in text mode (8 per cell).
  int MouseSpaceWidth() const;
  int MouseSpaceHeight() const;

  // Input from backends, in driver coordinates.
  void MouseMoveTo(int x, int y);
  void MouseButton(int button, bool down);

  // ---- Ctrl-Break ----
  // Runs on Ctrl-C, Ctrl-Break and window close in a window, on {Break} and
  // when a headless script is used up. Without a handler the program ends
  // with exit status 1.
  void SetBreakHandler(std::function<void()> handler);
  void RaiseBreak();

  // ---- Sound ----
  void Beep();
  int BeepCount() const { return beeps_; }

  // ---- Snapshots ----
  // Graphics: NAME.png; text mode: NAME.txt and NAME.attr (snapshot.h).
  bool WriteSnapshot(const std::filesystem::path& dir, const std::string& name, std::string& error) const;

 private:
  struct MouseState {
    int x = 320;
    int y = 100;
    uint16_t buttons = 0;
    std::array<ButtonInfo, 3> presses{};
    std::array<ButtonInfo, 3> releases{};
    int mickeys_x = 0;
    int mickeys_y = 0;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    int show_count = -1;
    uint16_t handler_mask = 0;
    MouseHandler handler;
  };

  void ScreenUsed();
  void CallMouseHandler(uint16_t condition, int dmx, int dmy);

  std::unique_ptr<Backend> backend_;
  std::deque<uint16_t> keys_;
  int exhausted_reads_ = 0;

  std::array<TextCell, kTextColumns * kTextRows> text_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  int cursor_start_ = 14;
  int cursor_end_ = 15;
  bool blink_ = true;

  bool in_graphics_ = false;
  GraphicsMode mode_{};
  std::vector<uint8_t> framebuffer_;
  uint64_t generation_ = 0;

  std::array<Rgb, 256> dac_{};  // 8-bit copies of the 6-bit registers
  std::array<uint8_t, 16> palette_registers_{};
  uint64_t palette_generation_ = 0;
  uint8_t bios_video_mode_ = 3;

  bool mouse_present_ = true;
  MouseState mouse_;

  std::function<void()> break_handler_;
  int beeps_ = 0;
};

namespace internal {
extern PC* current_machine;  // Machine()'s, once made
PC& MakeMachine();
}  // namespace internal

// The program's PC, made on first use from the environment (DOSPC_SCREEN,
// DOSPC_KEYS, DOSPC_SNAP, DOSPC_MOUSE; docs/platform.md). Inline: the
// drawing calls ask for it every time.
inline PC& Machine() {
  return internal::current_machine ? *internal::current_machine : internal::MakeMachine();
}
// Installs `pc` as the program's PC and returns the previous one (null if
// none was made yet). For tests. REQUIRES: nothing holds references into
// the old PC across the call.
std::unique_ptr<PC> SwapMachine(std::unique_ptr<PC> pc);

// Prints "dospc: " and `message` on standard error and ends the program
// with exit status 125 (set-up faults of the platform layer itself).
[[noreturn]] void Fatal(const std::string& message);

}  // namespace dospc
