// Feeds bytes to the translator: the first byte picks the dialect, the
// output (ASCII DXF, binary DXF, zoomed plot), clipping to a view, fat lines
// and the log; the rest is the plot. Only crashes, overruns and hangs count:
// every command consumes input, so the polls are bounded by the size.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plot/core/translate.h"

namespace {

class BoundedUi : public plot::ScriptedTranslatorUi {
 public:
  explicit BoundedUi(std::int64_t limit) : limit_(limit) {}
  bool Abort_requested() override {
    if (++polls > limit_) __builtin_trap();
    return false;
  }

 private:
  std::int64_t limit_;
};

// Where the translations write, made once per run and removed when the
// fuzzer ends (its time is up, or it found a crash it reports and exits).
const std::string& Scratch() {
  static const std::string dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "fuzz_plot_translate.XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
  if (!f) return 0;
  plot::TranslatorSettings settings;
  settings.Emulation.interface_code[0] = "HDS"[mode % 3];
  settings.BinaryDxf = (mode >> 2) & 1;
  settings.FatPolylines = (mode >> 4) & 1;
  settings.LogIgnored = (mode >> 5) & 1;
  plot::TranslateJob job;
  job.plot = f;
  job.plot_path = "FUZZ.PLT";
  job.directory = Scratch();
  job.OutputIsDxf = ((mode >> 3) & 1) == 0;
  job.ClipToView = (mode >> 6) & 1;
  job.view = {.zoom = 3.0, .panX = 200, .panY = 100, .maxx = 639, .maxy = 479};
  BoundedUi ui(static_cast<std::int64_t>(size) + 2);
  ui.answer_fill = (mode >> 7) & 1;
  ui.answer_modify = ui.answer_fill;
  ui.answer_rotate = true;
  ui.low_entry = "100,100";
  plot::Translate_plot(job, settings, ui);
  std::fclose(f);
  return 0;
}
