// Printer definition libraries: every whole 444-byte record that the kit
// accepts is registered and printed from a small screen in its language.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/bgi/graphics.h"
#include "platform/printkit/printkit.h"

namespace {

class NullSink : public printkit::Sink {
 public:
  bool Write(std::span<const std::uint8_t>) override { return true; }
  bool Close() override { return true; }
};
std::unique_ptr<printkit::Sink> OpenNull(const std::string&) { return std::make_unique<NullSink>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    setenv("DOSPC_SCREEN", "headless", 1);
    int driver = bgi::CGA, mode = bgi::CGAC0;  // 320 x 200: quick to print
    bgi::initgraph(&driver, &mode, "");
    bgi::line(0, 0, 319, 199);
    printkit::Set_sink_opener(OpenNull);
    return true;
  }();
  (void)started;
  for (size_t at = 0; at + printkit::kDeviceSize <= size; at += printkit::kDeviceSize) {
    printkit::Device d;
    const std::span<const std::uint8_t, printkit::kDeviceSize> record(data + at, printkit::kDeviceSize);
    const bool known = printkit::Decode_device(record, d);
    if (printkit::reg_pdt(record.data(), 1) != (known ? 1 : 0)) std::abort();
    if (!known || !printkit::opn_prt("LPT1", 1)) continue;
    // Scales from the record's last bytes, kept small so that a run stays quick.
    printkit::pset_pg(data[at + 443] & 1);
    printkit::pset_scl(100 + data[at + 441] * 4, 100 + data[at + 442] * 4);
    printkit::prt_scr();
    printkit::cls_prt(1);
  }
  return 0;
}
