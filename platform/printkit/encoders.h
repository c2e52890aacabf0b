// Raster output in the printers' languages. Each writer sends the raster
// of one page through `Job`, calling its progress hook after every pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printkit/printkit.h"
#include "platform/printkit/raster.h"

namespace printkit {

// Output gathered in memory and handed to the sink a pass at a time.
class Output {
 public:
  explicit Output(Sink& sink) : sink_(sink) { buf_.reserve(1 << 16); }
  void Put(std::string_view text) { buf_.insert(buf_.end(), text.begin(), text.end()); }
  void Put(const std::uint8_t* bytes, std::size_t n) { buf_.insert(buf_.end(), bytes, bytes + n); }
  void Byte(int b) { buf_.push_back(static_cast<std::uint8_t>(b)); }
  void Number(long n) { Put(std::to_string(n)); }
  // Sends what was gathered; false once the device has failed.
  bool Flush();
  bool failed() const { return failed_; }

 private:
  Sink& sink_;
  std::vector<std::uint8_t> buf_;
  bool failed_ = false;
};

enum class JobResult { kOk, kAborted, kWriteError };

struct Job {
  const Device& device;
  PaperRaster& raster;
  Output& out;
  // Flushes the output and reports progress; false to stop (abort, or a
  // failed device: out.failed() tells which).
  std::function<bool()> pass_done;
  // PostScript: the picture's size on paper in dots of the device.
  int width_dots = 0, height_dots = 0;
};

JobResult Print_escp(Job& job);
JobResult Print_pcl(Job& job);
JobResult Print_postscript(Job& job);

// PackBits run-length encoding (PCL compression mode 2).
void PackBits(const std::uint8_t* data, std::size_t n, std::vector<std::uint8_t>& out);

}  // namespace printkit
