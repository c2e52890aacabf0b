// A fresh headless PC for one test, installed as the program's machine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/bgi/graphics.h"
#include "platform/pc/backend.h"
#include "platform/pc/pc.h"

namespace platform_test {

class ScopedMachine {
 public:
  explicit ScopedMachine(const std::string& script = "", const std::filesystem::path& snapshots = ".") {
    dospc::HeadlessOptions options;
    options.script = script;
    options.snapshot_dir = snapshots;
    std::string error;
    auto backend = dospc::MakeHeadlessBackend(options, error);
    EXPECT_TRUE(backend) << error;
    previous_ = dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
  }
  ~ScopedMachine() {
    bgi::closegraph();
    bgi::graphresult();
    dospc::SwapMachine(std::move(previous_));
  }
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  dospc::PC& pc() { return dospc::Machine(); }

 private:
  std::unique_ptr<dospc::PC> previous_;
};

// A headless PC in graphics mode: VGA 640 x 480 x 16 unless told otherwise.
class GraphicsTest : public ::testing::Test {
 protected:
  void Start(int driver, int mode) {
    int gd = driver, gm = mode;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  }
  void SetUp() override { Start(bgi::VGA, bgi::VGAHI); }

  std::vector<uint8_t> Screen() const {
    const dospc::PC& pc = dospc::Machine();
    return std::vector<uint8_t>(pc.Framebuffer(), pc.Framebuffer() + static_cast<size_t>(pc.Width()) * pc.Height());
  }
  uint8_t Pixel(int x, int y) const {
    const dospc::PC& pc = dospc::Machine();
    return pc.Framebuffer()[static_cast<size_t>(y) * pc.Width() + x];
  }

  ScopedMachine machine_;
};

}  // namespace platform_test
