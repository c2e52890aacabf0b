// Feeds bytes to the translator: the first byte picks the dialect, the
// output (ASCII DXF, binary DXF, zoomed plot), clipping to a view, fat lines
// and the log; the rest is the plot. Only crashes, overruns and hangs count:
// every command consumes input, so the polls are bounded by the size. The
// output and the log are written in memory (tests/support/memory_fs.h).
#include <cstdint>
#include <cstdio>

#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"
#include "tests/support/memory_fs.h"

namespace {

class BoundedUi : public testsupport::ScriptedTranslatorUi {
 public:
  explicit BoundedUi(std::int64_t limit) : limit_(limit) {}
  bool Abort_requested() override {
    if (++polls > limit_) __builtin_trap();
    return false;
  }

 private:
  std::int64_t limit_;
};

// The translations write through a file system in memory, so that no run
// touches the disk. The directory is one no host has: lookups outside the
// file system (is the output there already?) find nothing in it, and every
// run starts with no files.
constexpr char kDirectory[] = "/fuzz_plot_translate";

testsupport::MemoryFileSystem& Memory() {
  static testsupport::MemoryFileSystem memory;
  return memory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
  if (!f) return 0;
  Memory().Clear();
  plot::TranslatorSettings settings;
  settings.Emulation.interface_code[0] = "HDS"[mode % 3];
  settings.BinaryDxf = (mode >> 2) & 1;
  settings.FatPolylines = (mode >> 4) & 1;
  settings.LogIgnored = (mode >> 5) & 1;
  plot::TranslateJob job;
  job.plot = f;
  job.plot_path = "FUZZ.PLT";
  job.directory = kDirectory;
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
