// The headless backend: no window, keys and mouse actions from a key
// script, a clock that waits without spending real time.
//
// Timing rule (also in pc.h and docs/platform.md): the script is read
// lazily. At each ask (KeyWaiting, ReadKey, mouse button query) with no key
// in the buffer, items run from where the script stands: snapshots are
// written and the ask goes on; the first event (key, click, pointer move,
// break) is delivered and ends the ask; {wait:S} adds S seconds to the
// clock and ends the ask too, so that a polling loop sees the time pass.
// {after:N} holds the script until it has been met by N asks or glances;
// a glance only ever moves the script past such a hold. A ReadKey that has
// to wait runs items until a key arrives, passing holds and waits.
#include <chrono>

#include "platform/pc/backend.h"
#include "platform/pc/keyscript.h"
#include "platform/pc/pc.h"

namespace dospc {
namespace {

// A program that only asks the mouse after the script ended gets Ctrl-Break
// after this many asks, so that it cannot spin for ever.
constexpr int kMouseAsksAfterEnd = 1000;
// Likewise one that only waits on the clock (a timed slide show): the
// thousandth delay after the script ended without a key ask between acts
// as Ctrl-Break.
constexpr int kDelaysAfterEnd = 1000;

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(std::vector<ScriptItem> items, std::filesystem::path snapshot_dir)
      : items_(std::move(items)), snapshot_dir_(std::move(snapshot_dir)), start_(Clock::now()) {}

  const char* Name() const override { return "headless"; }
  void ScreenUsed(PC&) override {}
  void ModeChanged(PC&) override {}
  void Idle(PC&) override {}
  void Beep(PC&) override {}
  void MousePositionSet(PC&) override {}

  void Poll(PC& pc, PollKind kind) override {
    if (kind == PollKind::kKeyAsk) mouse_asks_after_end_ = delays_after_end_ = 0;
    if (pos_ >= items_.size()) {
      if (kind == PollKind::kMouseAsk && ++mouse_asks_after_end_ >= kMouseAsksAfterEnd) {
        mouse_asks_after_end_ = 0;
        pc.RaiseBreak();
      }
      return;
    }
    if (pc.KeysQueued()) return;  // the program has not taken the last key yet
    if (kind == PollKind::kGlance && items_[pos_].kind != ScriptItem::Kind::kAfter) return;
    Run(pc, /*blocking=*/false);
  }

  void WaitForKey(PC& pc) override { Run(pc, /*blocking=*/true); }

  bool InputEnded() const override { return pos_ >= items_.size(); }

  uint64_t NowUs() override {
    const auto real = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
    return static_cast<uint64_t>(real) + skipped_us_;
  }

  void Wait(PC& pc, uint64_t us) override {
    skipped_us_ += us;
    if (pos_ >= items_.size() && ++delays_after_end_ >= kDelaysAfterEnd) {
      delays_after_end_ = 0;
      pc.RaiseBreak();
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  using Kind = ScriptItem::Kind;

  void Run(PC& pc, bool blocking) {
    while (pos_ < items_.size()) {
      const ScriptItem& item = items_[pos_];
      switch (item.kind) {
        case Kind::kAfter:
          if (!blocking) {
            if (!holding_) {
              holding_ = true;
              hold_left_ = item.count;
            }
            if (hold_left_ > 1) {
              --hold_left_;
              return;
            }
          }
          holding_ = false;
          ++pos_;
          continue;
        case Kind::kSnap: {
          std::string error;
          if (!pc.WriteSnapshot(snapshot_dir_, item.name, error)) Fatal("snapshot {snap:" + item.name + "}: " + error);
          ++pos_;
          continue;
        }
        case Kind::kWait:
          skipped_us_ += item.wait_us;
          ++pos_;
          if (!blocking) return;
          continue;
        case Kind::kMouse:
          ++pos_;
          MovePointer(pc, item.x, item.y);
          if (!blocking) return;
          continue;
        case Kind::kClick:
          ++pos_;
          pc.MouseButton(item.button, true);
          pc.MouseButton(item.button, false);
          if (!blocking) return;
          continue;
        case Kind::kBreak:
          ++pos_;
          pc.RaiseBreak();
          return;
        case Kind::kKey:
          ++pos_;
          pc.PushKey(item.code);
          return;
      }
    }
  }

  // Script positions are screen pixels in graphics mode and cells in text mode.
  static void MovePointer(PC& pc, int x, int y) {
    if (pc.InGraphics()) {
      pc.MouseMoveTo(x * pc.Mode().mouse_x_scale, y);
    } else {
      pc.MouseMoveTo(x * 8, y * 8);
    }
  }

  std::vector<ScriptItem> items_;
  size_t pos_ = 0;
  bool holding_ = false;
  uint64_t hold_left_ = 0;
  int mouse_asks_after_end_ = 0;
  int delays_after_end_ = 0;
  std::filesystem::path snapshot_dir_;
  Clock::time_point start_;
  uint64_t skipped_us_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessOptions& options, std::string& error) {
  KeyScript script = ParseKeyScript(options.script);
  if (!script.error.empty()) {
    error = script.error;
    return nullptr;
  }
  return std::make_unique<HeadlessBackend>(std::move(script.items), options.snapshot_dir);
}

}  // namespace dospc
