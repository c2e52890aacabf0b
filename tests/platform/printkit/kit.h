// Shared helpers of the kit tests: the built printer library, a picture on
// a headless VGA screen, output captured in memory, expected dots.
#pragma once

#include <string>
#include <vector>

#include "platform/printkit/printkit.h"
#include "tests/support/pc_fixture.h"
#include "tests/support/printdecode.h"

namespace printtest {

// The records of the built LANTBX.PDL.
const std::vector<printkit::DeviceRecord>& Library();
const printkit::DeviceRecord& Record(const std::string& name);
printkit::Device DeviceOf(const printkit::DeviceRecord& record);

// Output of the kit's sinks while a Capture lives; `fail_after` >= 0 makes
// the device fail once that many bytes went through.
class Capture {
 public:
  explicit Capture(long fail_after = -1);
  ~Capture();
  const std::string& bytes() const;
  // Called at every write with the screen as it is then.
  void OnWrite(void (*fn)());
};

// An asymmetric picture: filled block, one-pixel lines, a diagonal, text.
void DrawPicture();
// The screen's pixels (palette indices), row by row.
std::vector<std::uint8_t> ScreenPixels();

using testsupport::Crop;
using testsupport::Differences;
using testsupport::Expected;

// Decodes the captured bytes of `device`.
testsupport::Decoded Decode(const printkit::Device& device, const std::string& bytes);
// The picture part of a decoded page: the device's margins taken off.
testsupport::Bitmap Picture(const printkit::Device& device, const testsupport::Bitmap& page, int w, int h);

}  // namespace printtest
