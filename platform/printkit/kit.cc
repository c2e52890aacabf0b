// The kit's one device: registration, port, page set-up and the dump.
#include <algorithm>
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/printkit/encoders.h"
#include "platform/printkit/printkit.h"
#include "platform/printkit/raster.h"

namespace printkit {

// Keeps the one printer's state and dumps the screen through it: a record is registered, a port
// opened, then prt_scr feeds pixels through a raster to the encoder for the device's language.
// Encoders gather bytes in an Output, and Flush hands them to the sink. A failed write sticks:
// Flush refuses from then on, and prt_scr copies the failure to the kit, which refuses further
// dumps until the port is closed or reopened.
bool Output::Flush() {
  if (failed_) return false;
  if (!buf_.empty() && !sink_.Write(buf_)) failed_ = true;
  buf_.clear();
  return !failed_;
}

namespace {

struct Kit {
  bool registered = false;
  DeviceRecord record{};
  std::array<std::uint16_t, kDeviceSize / 2> words{};
  Device device;
  std::unique_ptr<Sink> sink;
  bool sink_failed = false;
  int orientation = 0;
  int paper = 0;
  StatusFunc status = nullptr;
  int xscale = 1000, yscale = 1000;
};

Kit& kit() {
  static Kit k;
  return k;
}

}  // namespace

// A scale of 1000 is one sample per pixel, so the limits are a tenth and ten times; 50 becomes
// 100.
int Clamp_scale(int scale) { return std::clamp(scale, 100, 10000); }

// The record must have kDeviceSize readable bytes. A bad one also unregisters the previous device,
// while a good one resets orientation, paper and scale but keeps the port and status function, so
// settings belong after this call.
int reg_pdt(const std::uint8_t* record, int) {
  Kit& k = kit();
  Device d;
  if (!record || !Decode_device(std::span<const std::uint8_t, kDeviceSize>(record, kDeviceSize), d)) {
    k.registered = false;
    return 0;
  }
  std::memcpy(k.record.data(), record, kDeviceSize);
  // Words are built from bytes, low byte first, so q_dev gives the same values whatever the host's
  // byte order.
  for (std::size_t i = 0; i < k.words.size(); ++i)
    k.words[i] = static_cast<std::uint16_t>(k.record[2 * i] | (k.record[2 * i + 1] << 8));
  k.device = d;
  k.registered = true;
  k.orientation = 0;
  k.paper = 0;
  k.xscale = k.yscale = 1000;
  return 1;
}

int opn_prt(const char* port, int) {
  Kit& k = kit();
  // An open port is closed first, even when the new name is null.
  if (k.sink) cls_prt(1);
  if (!port) return 0;
  k.sink = Open_sink(port);
  k.sink_failed = false;
  if (!k.sink) return 0;
  // The device is set up before anything else reaches it.
  return 1;
}

int pset_pg(int orientation) {
  kit().orientation = orientation ? 1 : 0;
  return 1;
}

int pset_uclr(int index, int colour) {
  if (index != 0) return 0;
  kit().paper = colour;
  return 1;
}

int reg_sts_func(StatusFunc fn) {
  kit().status = fn;
  return 1;
}

int pset_scl(int xscale, int yscale) {
  kit().xscale = Clamp_scale(xscale);
  kit().yscale = Clamp_scale(yscale);
  return 1;
}

const std::uint16_t* q_dev() { return kit().registered ? kit().words.data() : nullptr; }

int prt_scr() {
  Kit& k = kit();
  if (!k.registered || !k.sink) return kPrintNoDevice;
  if (k.sink_failed) return kPrintWriteError;
  const Device& d = k.device;
  // The whole screen, whatever viewport the caller drew in.
  bgi::viewporttype view;
  // Saved because the dump needs a full-screen viewport; it is put back before any result is
  // returned.
  bgi::getviewsettings(&view);
  const int w = bgi::getmaxx() + 1, h = bgi::getmaxy() + 1;
  bgi::setviewport(0, 0, w - 1, h - 1, 1);
  const int paper = k.paper;
  auto pixel = [paper](int x, int y) { return static_cast<int>(bgi::getpixel(x, y)) != paper; };
  const bool landscape = k.orientation == 1;
  const bool ps = d.language == Language::kPostScript;
  const int max_cols = ps ? 0 : std::max(1, d.width_dots - d.left_dots);
  const int max_rows = d.language == Language::kPcl5 ? std::max(1, d.page_dots - d.top_dots) : 0;
  // PostScript takes a sample per pixel and scales on the page.
  PaperRaster raster(w, h, landscape, ps ? 1000 : k.xscale, ps ? 1000 : k.yscale, max_cols, max_rows, pixel);
  Output out(*k.sink);
  Job job{d, raster, out, {}, 0, 0};
  if (ps) {
    // Landscape swaps the axes along with their scales: a 640 by 480 screen takes its paper width
    // from the 480 rows and yscale.
    job.width_dots = AxisMap(landscape ? h : w, landscape ? k.yscale : k.xscale).dots();
    job.height_dots = AxisMap(landscape ? w : h, landscape ? k.xscale : k.yscale).dots();
  }
  const StatusFunc status = k.status;
  job.pass_done = [&]() {
    // Bytes go out before progress is reported, so the status function is not called for a pass
    // that failed to send.
    if (!out.Flush()) return false;
    return !(status && status(raster.lines_read(), raster.lines_total()) != 0);
  };
  JobResult result;
  switch (d.language) {
    case Language::kPcl5: result = Print_pcl(job); break;
    case Language::kPostScript: result = Print_postscript(job); break;
    default: result = Print_escp(job); break;
  }
  bgi::setviewport(view.left, view.top, view.right, view.bottom, view.clip);
  if (result == JobResult::kWriteError) {
    k.sink_failed = true;
    return kPrintWriteError;
  }
  return result == JobResult::kAborted ? kPrintAborted : kPrintOk;
}

int cls_prt(int) {
  Kit& k = kit();
  if (!k.sink) return 0;
  // Taking the sink out first leaves the port closed even if Close fails.
  std::unique_ptr<Sink> sink = std::move(k.sink);
  const bool good = !k.sink_failed;
  if (!good) sink->Abandon();
  const bool closed = sink->Close();
  k.sink_failed = false;
  return good && closed ? 1 : 0;
}

}  // namespace printkit
