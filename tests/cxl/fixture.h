// A fresh headless PC with a key script for one test, and screen readers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/cxl/cxl.h"
#include "platform/pc/backend.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"

namespace cxl_test {

// Thrown when a run reads past its script, so a test fails instead of the
// process ending through the Ctrl-Break path.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("key script used up") {}
};

class ScopedMachine {
 public:
  explicit ScopedMachine(const std::string& script = "", const std::string& snapshots = ".") {
    dospc::HeadlessOptions options;
    options.script = script;
    options.snapshot_dir = snapshots;
    std::string error;
    auto backend = dospc::MakeHeadlessBackend(options, error);
    EXPECT_TRUE(backend) << error;
    previous_ = dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
    dospc::Machine().SetBreakHandler([] { throw ScriptEnded(); });
    cxl::wcloseall();
    cxl::freonkey();
    cxl::whelpclr();
    cxl::msinit();
    cxl::mssupport(0);
  }
  ~ScopedMachine() {
    cxl::wcloseall();
    cxl::freonkey();
    dospc::SwapMachine(std::move(previous_));
  }
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  dospc::PC& pc() { return dospc::Machine(); }
  // `count` cells of a screen row as UTF-8.
  std::string Row(int row, int col = 0, int count = dospc::kTextColumns) {
    std::string out;
    for (int c = col; c < col + count && c < dospc::kTextColumns; ++c)
      dospc::AppendUtf8(out, dospc::Cp437ToUnicode(pc().Cell(row, c).ch));
    return out;
  }
  int AttrAt(int row, int col) { return pc().Cell(row, col).attr; }
  bool ScriptDone() { return pc().backend().InputEnded(); }

 private:
  std::unique_ptr<dospc::PC> previous_;
};

}  // namespace cxl_test
