// The seam between the PC and the host: a backend shows the PC's screen
// and feeds it keys, mouse input and time. backend-sdl.cc shows a window;
// backend-headless.cc runs a key script against a virtual clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace dospc {

class PC;

enum class PollKind {
  kKeyAsk,    // KeyWaiting(), or ReadKey() before it waits
  kMouseAsk,  // mouse press/release query
  kGlance,    // BusyKeyWaiting()
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // The program wrote to the screen, switched modes or read the keyboard;
  // a window opens on the first call.
  virtual void ScreenUsed(PC& pc) = 0;
  // Text and graphics mode switched; the window adapts its size.
  virtual void ModeChanged(PC& pc) = 0;
  // The program looks for input.
  virtual void Poll(PC& pc, PollKind kind) = 0;
  // ReadKey() found the buffer empty: deliver input until a key is queued,
  // input has ended, or some time has passed (the PC loops).
  virtual void WaitForKey(PC& pc) = 0;
  // A waiting loop has nothing to do.
  virtual void Idle(PC& pc) = 0;
  // No more input will come (a headless script used up).
  virtual bool InputEnded() const = 0;
  // Microseconds since the backend started, on its clock.
  virtual uint64_t NowUs() = 0;
  virtual void Wait(PC& pc, uint64_t us) = 0;
  virtual void Beep(PC& pc) = 0;
  // The program put the mouse pointer somewhere (function 4).
  virtual void MousePositionSet(PC& pc) = 0;
};

struct HeadlessOptions {
  std::string script;                 // key script text (keyscript.h)
  std::filesystem::path snapshot_dir = ".";
};

// Fails (returns null, sets `error`) when the script does not parse.
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options, std::string& error);

// Fails (returns null, sets `error`) when SDL cannot start its video system.
std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

}  // namespace dospc
