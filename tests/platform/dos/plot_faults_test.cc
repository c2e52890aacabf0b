// A plot translation under every file fault in turn: the old DXF stays byte
// for byte and the translator reports the error code its failure calls for.
#include "common/core/filenames.h"
#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"
#include "tests/platform/dos/file_faults.h"

namespace file_faults {
namespace {

Outcome RunTranslation(const fs::path& dir, bool log_ignored) {
  std::FILE* plot = std::fopen((dir / "PLOT.PLT").c_str(), "rb");
  plot::TranslateJob job;
  job.plot = plot;
  job.plot_path = (dir / "PLOT.PLT").string();
  job.directory = dir.string();
  plot::TranslatorSettings settings;
  settings.Emulation.interface_code = {'H', 0};
  settings.LogIgnored = log_ignored;
  testsupport::ScriptedTranslatorUi ui;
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
       [](const fs::path& dir) { return RunTranslation(dir, false); }},
  });
}

// With the ignored-command log the run replaces two files. A failure before
// the output is renamed into place leaves both old files; the log's own
// rename comes last, so its failure leaves the new DXF beside the old log.
TEST(FileFaults, TranslationWithItsLogKeepsBothOldFiles) {
  std::string plot = "IN;SP1;VS10;";
  for (int i = 0; i < 20000; ++i) plot += "PD" + std::to_string(i) + "," + std::to_string(i) + ";";
  const Files before = {{"PLOT.PLT", Bytes(plot.begin(), plot.end())},
                        {"PLOT.DXF", {'o', 'l', 'd'}},
                        {"PLOT.LOG", {'o', 'l', 'd', ' ', 'l', 'o', 'g'}}};
  int failures = 0;
  for (const Call kind : {Call::kOpen, Call::kWrite, Call::kRename}) {
    for (int n = 1;; ++n) {
      testsupport::TempDir tmp;
      Put(tmp.path(), before);
      FaultFileSystem faults;
      faults.FailAt(kind, n, ENOSPC, true);
      const Outcome o = RunTranslation(tmp.path(), true);
      if (!faults.fired()) {
        EXPECT_EQ(o.status, 0) << o.error;
        break;
      }
      ++failures;
      SCOPED_TRACE(std::string(KindName(kind)) + " " + std::to_string(n) + " on " + faults.failed_path());
      EXPECT_EQ(o.status, -1);
      EXPECT_FALSE(o.error.empty());
      Files after = Snapshot(tmp.path());
      EXPECT_FALSE(after.count("QUILRN.T$$") || after.count("QUILRN.L$$"));
      EXPECT_EQ(after["PLOT.LOG"], before.at("PLOT.LOG"));
      const bool log_rename = kind == Call::kRename && faults.failed_path().ends_with("QUILRN.L$$");
      if (log_rename)
        EXPECT_EQ(o.error, "17 Can't open ignored command log file: " + (tmp.path() / "PLOT.LOG").string() + "\n");
      else
        EXPECT_EQ(after["PLOT.DXF"], before.at("PLOT.DXF"));
    }
  }
  EXPECT_GE(failures, 5);  // both opens, writes of both files, both renames
}

}  // namespace
}  // namespace file_faults
