/*
 * Supplies the kit tests with printer records, a sink that keeps output in memory, a known
 * picture, and the decoding of printed bytes into dots. While a Capture lives, OpenMemory is the
 * kit's sink opener, so a port opened then gets a MemorySink that appends to the one file-wide
 * string `captured`. That string, the failure limit and the write hook are shared, so a second
 * Capture wipes the bytes of the first. Decode and Picture turn the bytes into dots that can be
 * compared with ScreenPixels.
 */
#include <algorithm>
#include <cstdio>

#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "tests/platform/printkit/kit.h"
#include "tests/support/run.h"

namespace printtest {

const std::vector<printkit::DeviceRecord>& Library() {
  static const std::vector<printkit::DeviceRecord> records = [] {
    std::vector<printkit::DeviceRecord> out;
    const auto bytes = testsupport::ReadBytes(LANTBX_PDL);
    for (size_t at = 0; at + printkit::kDeviceSize <= bytes.size(); at += printkit::kDeviceSize) {
      printkit::DeviceRecord r;
      std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + printkit::kDeviceSize),
                r.begin());
      out.push_back(r);
    }
    return out;
  }();
  return records;
}

printkit::Device DeviceOf(const printkit::DeviceRecord& record) {
  printkit::Device d;
  EXPECT_TRUE(printkit::Decode_device(record, d));
  return d;
}

const printkit::DeviceRecord& Record(const std::string& name) {
  for (const auto& r : Library())
    if (DeviceOf(r).name == name) return r;
  ADD_FAILURE() << "no printer " << name << " in " << LANTBX_PDL;
  // The failure is already recorded; this only gives the caller a valid reference to go on with.
  // reg_pdt refuses such an all-zero record.
  static printkit::DeviceRecord none{};
  return none;
}

namespace {

std::string captured;
long fail_after = -1;
void (*on_write)() = nullptr;

class MemorySink : public printkit::Sink {
 public:
  bool Write(std::span<const std::uint8_t> bytes) override {
    if (on_write) on_write();
    if (fail_after >= 0 && static_cast<long>(captured.size() + bytes.size()) > fail_after) {
      // Keeps the part that still fits: with a limit of 3000, 2990 bytes held and 20 offered, 10
      // are added and the write fails. `captured` never passes the limit, so the subtraction
      // cannot wrap.
      captured.append(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(fail_after) - captured.size());
      return false;
    }
    captured.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
  bool Close() override { return true; }
};

std::unique_ptr<printkit::Sink> OpenMemory(const std::string&) { return std::make_unique<MemorySink>(); }

}  // namespace

Capture::Capture(long fail) {
  captured.clear();
  fail_after = fail;
  on_write = nullptr;
  printkit::Set_sink_opener(OpenMemory);
}
Capture::~Capture() {
  // The opener is global to the kit and would outlive this object; the tests that print to real
  // files and devices need it gone.
  printkit::Set_sink_opener(nullptr);
  on_write = nullptr;
}
const std::string& Capture::bytes() const { return captured; }
void Capture::OnWrite(void (*fn)()) { on_write = fn; }

void DrawPicture() {
  using namespace bgi;
  cleardevice();
  setfillstyle(SOLID_FILL, 14);
  bar(20, 30, 120, 90);  // top-left block
  setcolor(3);
  line(100, 200, 500, 200);  // one pixel high
  setcolor(9);
  line(400, 50, 400, 450);  // one pixel wide
  setcolor(15);
  line(0, 479, 300, 330);  // diagonal up from the bottom-left corner
  rectangle(560, 420, 630, 470);
  bar(600, 5, 635, 12);  // top-right mark
  outtextxy(200, 260, "PRINT 42");
}

std::vector<std::uint8_t> ScreenPixels() {
  const dospc::PC& pc = dospc::Machine();
  return std::vector<std::uint8_t>(pc.Framebuffer(), pc.Framebuffer() + static_cast<size_t>(pc.Width()) * pc.Height());
}

testsupport::Decoded Decode(const printkit::Device& d, const std::string& bytes) {
  if (d.language == printkit::Language::kPcl5) return testsupport::DecodePcl(bytes);
  // Every language but PCL lands here, PostScript too, so callers must deal with PostScript
  // records before they decode.
  return testsupport::DecodeEscp(bytes, d.ydpi, d.pins == 24);
}

testsupport::Bitmap Picture(const printkit::Device& d, const testsupport::Bitmap& page, int w, int h) {
  if (d.language == printkit::Language::kPcl5) return Crop(page, d.left_dots, d.top_dots, w, h);
  // Only the left margin is taken off here; the picture starts at row 0 of the decoded page,
  // whereas a PCL page also has a top margin.
  return Crop(page, d.left_dots, 0, w, h);
}

}  // namespace printtest
