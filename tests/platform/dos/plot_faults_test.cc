// A plot translation under every file fault in turn: the old DXF stays byte
// for byte and the translator reports the error code its failure calls for.
#include "common/core/filenames.h"
#include "plot/core/translate.h"
#include "tests/platform/dos/file_faults.h"

namespace file_faults {
namespace {

Outcome RunTranslation(const fs::path& dir) {
  std::FILE* plot = std::fopen((dir / "PLOT.PLT").c_str(), "rb");
  plot::TranslateJob job;
  job.plot = plot;
  job.plot_path = (dir / "PLOT.PLT").string();
  job.directory = dir.string();
  plot::TranslatorSettings settings;
  settings.Emulation.interface_code = {'H', 0};
  plot::ScriptedTranslatorUi ui;
  const plot::TranslateResult r = plot::Translate_plot(job, settings, ui);
  std::fclose(plot);
  Outcome o;
  if (r.end != plot::TranslateResult::End::Completed) o.status = -1;
  for (const auto& e : ui.errors) o.error += std::to_string(e.code) + " " + e.message + "\n";
  return o;
}

TEST(FileFaults, TranslationKeepsTheOldDxf) {
  std::string plot = "IN;SP1;";
  for (int i = 0; i < 20000; ++i) plot += "PD" + std::to_string(i) + "," + std::to_string(3 * i) + ";";
  // A DXF is made again from its plot: no flush to disk, so no fsync.
  const auto dxf_error = [](const fs::path& dir) {
    return "14 Can't open DXF file: " + Short_Name((dir / "PLOT.DXF").string(), 25) + "\n";
  };
  ExpectEachCallFailsInTurn({
      {"Translate_plot",
       {{"PLOT.PLT", Bytes(plot.begin(), plot.end())}, {"PLOT.DXF", {'o', 'l', 'd'}}},
       "PLOT.DXF",
       -1,
       {{Call::kOpen, "QUILRN.T$$",
         [](const fs::path& dir) { return "13 Can't open temp file: " + (dir / "QUILRN.T$$").string() + "\n"; }},
        {Call::kWrite, "QUILRN.T$$", dxf_error},
        {Call::kRename, "QUILRN.T$$", dxf_error}},
       RunTranslation},
  });
}

}  // namespace
}  // namespace file_faults
