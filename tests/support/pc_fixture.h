// A fresh headless PC for one test, installed as the programs' machine, with
// the text-window toolkit and the graphics library reset around it, and
// readers of the text screen. Every test that needs the PC object uses it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The toolkit, the graphics library and the PC's headers: every user of
// the fixture drives one of them.
#include "platform/bgi/graphics.h"
#include "platform/cxl/cxl.h"
#include "platform/pc/backend.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"

namespace testsupport {

// Thrown when a run reads past its script, so a test fails instead of the
// process ending through the Ctrl-Break path. A test that wants to see the
// break sets its own handler.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("key script used up") {}
};

class ScopedMachine {
 public:
  // `script`: the headless backend's key script; `snapshots`: where its
  // snapshots go.
  explicit ScopedMachine(const std::string& script = "", const std::filesystem::path& snapshots = ".");
  // Closes the toolkit's windows and the graphics mode the test left, then
  // puts the previous machine back.
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  dospc::PC& pc() { return dospc::Machine(); }
  // `count` cells of a screen row as UTF-8.
  std::string Row(int row, int col = 0, int count = dospc::kTextColumns);
  int AttrAt(int row, int col) { return pc().Cell(row, col).attr; }
  bool ScriptDone();

 private:
  std::unique_ptr<dospc::PC> previous_;
};

// A headless PC in graphics mode: VGA 640 x 480 x 16 unless told otherwise.
class GraphicsTest : public ::testing::Test {
 protected:
  void Start(int driver, int mode);
  void SetUp() override;

  std::vector<uint8_t> Screen() const;
  uint8_t Pixel(int x, int y) const;

  ScopedMachine machine_;
};

}  // namespace testsupport
