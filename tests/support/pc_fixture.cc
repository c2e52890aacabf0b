/*
 * Swaps a scripted headless PC in as the current machine for one test and puts the previous one
 * back afterwards. The readers go through the current machine, so they see what the code under
 * test last drew.
 */
#include "tests/support/pc_fixture.h"

namespace testsupport {

ScopedMachine::ScopedMachine(const std::string& script, const std::filesystem::path& snapshots) {
  dospc::HeadlessOptions options;
  options.script = script;
  options.snapshot_dir = snapshots;
  std::string error;
  auto backend = dospc::MakeHeadlessBackend(options, error);
  EXPECT_TRUE(backend) << error;
  previous_ = dospc::SwapMachine(std::make_unique<dospc::PC>(std::move(backend)));
  dospc::Machine().SetBreakHandler([] { throw ScriptEnded(); });
  // The toolkit keeps its windows, hot keys, help stack and mouse state
  // across machines; each test starts without them.
  cxl::wcloseall();
  cxl::freonkey();
  cxl::whelpclr();
  cxl::msinit();
  cxl::mssupport(0);
}

ScopedMachine::~ScopedMachine() {
  cxl::wcloseall();
  cxl::freonkey();
  bgi::closegraph();
  // Reading the result also clears it, so an error left by this test does not reach the next.
  bgi::graphresult();
  dospc::SwapMachine(std::move(previous_));
}

std::string ScopedMachine::Row(int row, int col, int count) {
  std::string out;
  // Stops at the right edge, so a count that is too large gives a shorter row.
  for (int c = col; c < col + count && c < dospc::kTextColumns; ++c)
    dospc::AppendUtf8(out, dospc::Cp437ToUnicode(pc().Cell(row, c).ch));
  return out;
}

bool ScopedMachine::ScriptDone() { return pc().backend().InputEnded(); }

void GraphicsTest::Start(int driver, int mode) {
  // initgraph takes pointers and may write to them, hence the copies.
  int gd = driver, gm = mode;
  bgi::initgraph(&gd, &gm, "");
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
}

void GraphicsTest::SetUp() { Start(bgi::VGA, bgi::VGAHI); }

std::vector<uint8_t> GraphicsTest::Screen() const {
  const dospc::PC& pc = dospc::Machine();
  return std::vector<uint8_t>(pc.Framebuffer(), pc.Framebuffer() + static_cast<size_t>(pc.Width()) * pc.Height());
}

uint8_t GraphicsTest::Pixel(int x, int y) const {
  const dospc::PC& pc = dospc::Machine();
  // Pixels lie row by row: at width 640, (10, 2) is index 1290. The point must be on the screen.
  return pc.Framebuffer()[static_cast<size_t>(y) * pc.Width() + x];
}

}  // namespace testsupport
