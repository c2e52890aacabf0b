// Lanternbox's library rewrites (a, d, u), extraction (e) and conversions
// (c, cB, h, -) under every file fault in turn: the old library or output
// stays byte for byte, with the error line and exit status of the command
// line. Also the settings saved into an executable, which both programs do.
#include <fcntl.h>
#include <unistd.h>

#include "common/core/exemod.h"
#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "tests/platform/dos/file_faults.h"
#include "tools/slidegen.h"

namespace file_faults {
namespace {

Bytes Slide(int vectors) {
  slidegen::SlideBuilder b;
  b.Colour(1);
  for (int i = 0; i < vectors; ++i) b.Vector(i, 2 * i, 3 * i + 1, 100 - i);
  const auto& v = b.End().bytes();
  return Bytes(v.begin(), v.end());
}

// The command line run in-process in `dir`, with `input` as the keys typed;
// the error exit unwinds to here as it does to main.
Outcome RunLantbx(const fs::path& dir, const std::vector<std::string>& args, const std::string& input) {
  testsupport::TempDir keys_dir;
  testsupport::WriteBytes(keys_dir / "keys", Bytes(input.begin(), input.end()));
  const int keys = ::open((keys_dir / "keys").c_str(), O_RDONLY | O_CLOEXEC);
  const int saved_stdin = ::dup(STDIN_FILENO);
  ::dup2(keys, STDIN_FILENO);
  ::close(keys);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);

  slide::prog = slide::Lantbx{};
  slide::prog.argv = {"LANTBX"};
  slide::prog.argv.insert(slide::prog.argv.end(), args.begin(), args.end());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome o;
  try {
    slide::prog.argv[1] = slide::Setflags(slide::prog.argv[1].c_str());
    slide::Branch();
  } catch (const slide::ProgramExit& e) {
    o.status = e.status;
  }
  std::fflush(stdout);
  testing::internal::GetCapturedStdout();
  o.error = testing::internal::GetCapturedStderr();

  fs::current_path(cwd);
  ::dup2(saved_stdin, STDIN_FILENO);
  ::close(saved_stdin);
  return o;
}

std::function<std::string(const fs::path&)> ErrLine(const std::string& text) {
  return [line = "\nError: " + text + ".\n"](const fs::path&) { return line; };
}

std::function<Outcome(const fs::path&)> Lantbx(std::vector<std::string> args, std::string input = "") {
  return [args, input](const fs::path& dir) { return RunLantbx(dir, args, input); };
}

// The library of slides A and B as the program writes it.
Bytes Library(const Bytes& a, const Bytes& b) {
  const std::string_view id = "AutoCAD Slide Library 1.0\r\n\x1a";
  Bytes lib(id.begin(), id.end());
  lib.resize(32, 0);
  const auto entry = [&lib](char name, std::uint32_t offset) {
    Bytes field(32, 0);
    field[0] = static_cast<unsigned char>(name);
    lib.insert(lib.end(), field.begin(), field.end());
    for (int i = 0; i < 4; ++i) lib.push_back(static_cast<unsigned char>(offset >> (8 * i)));
  };
  entry('A', 32 + 36 * 3);
  entry('B', 32 + 36 * 3 + static_cast<std::uint32_t>(a.size()));
  lib.resize(lib.size() + 36, 0);
  lib.insert(lib.end(), a.begin(), a.end());
  lib.insert(lib.end(), b.begin(), b.end());
  return lib;
}

TEST(FileFaults, LibraryRewritesKeepTheLibrary) {
  const Bytes a = Slide(1), b = Slide(2), d = Slide(4000);
  const Files files = {{"DEMO.SLB", Library(a, b)}, {"A.SLD", a}, {"D.SLD", d}};
  const auto write = ErrLine("Can't write file: DEMO.SLB");
  // The library is the user's own data: its new file is flushed to disk.
  std::vector<Expect> rewrite = {
      {Call::kOpen, "DEMO.SLB", ErrLine("Can't open library file: DEMO.SLB")},
      {Call::kOpen, "LANTBX.$$1", ErrLine("Can't open temporary file")},
      {Call::kWrite, "LANTBX.$$1", write},
      {Call::kFsync, "LANTBX.$$1", write},
      {Call::kRename, "LANTBX.$$1", write},
  };
  std::vector<Expect> adding = rewrite;
  adding.push_back({Call::kOpen, "D.SLD", ErrLine("Can't open slide file: D.SLD")});
  std::vector<Expect> updating = rewrite;
  updating.push_back({Call::kOpen, "A.SLD", ErrLine("Can't open slide file: A.SLD")});
  ExpectEachCallFailsInTurn({
      {"lantbx a", files, "DEMO.SLB", 1, adding, Lantbx({"A", "DEMO", "D"})},
      {"lantbx d", files, "DEMO.SLB", 1, rewrite, Lantbx({"D", "DEMO", "A"})},
      {"lantbx u", files, "DEMO.SLB", 1, updating, Lantbx({"U", "DEMO", "A"})},
  });
}

// Over an old slide the user allows replacing, and where there is none.
TEST(FileFaults, ExtractionKeepsTheOldSlide) {
  const Bytes a = Slide(1), big = Slide(4000);
  const Files library = {{"DEMO.SLB", Library(a, big)}};
  Files with_old = library;
  with_old["B.SLD"] = {'o', 'l', 'd'};
  const std::vector<Expect> errors = {
      {Call::kOpen, "DEMO.SLB", ErrLine("Can't open library file: DEMO.SLB")},
      {Call::kOpen, "LANTBX.$$1", ErrLine("Can't open new slide file: B.SLD")},
      {Call::kWrite, "LANTBX.$$1", ErrLine("Can't write file: B.SLD")},
      {Call::kRename, "LANTBX.$$1", ErrLine("Can't write file: B.SLD")},
  };
  ExpectEachCallFailsInTurn({
      {"lantbx e", library, "B.SLD", 1, errors, Lantbx({"E", "DEMO", "B"})},
      {"lantbx e over an old slide", with_old, "B.SLD", 1, errors, Lantbx({"E", "DEMO", "B"}, "Y")},
  });
}

TEST(FileFaults, ConversionsKeepTheOldOutput) {
  const Bytes slide = Slide(12000), old = {'o', 'l', 'd'};
  const auto open_slide = ErrLine("Can't open slide file: PLAN.SLD");
  // Over an old output the user allows replacing, and where there is none.
  auto conversion = [&](const std::string& option, const std::string& output, const std::string& open_error,
                        bool over_old) {
    const auto write = ErrLine("Can't write file: " + output);
    Files files = {{"PLAN.SLD", slide}};
    if (over_old) files[output] = old;
    return Operation{"lantbx " + option + (over_old ? " over an old output" : ""),
                     files,
                     output,
                     1,
                     {{Call::kOpen, "PLAN.SLD", open_slide},
                      {Call::kOpen, "LANTBX.$$1", ErrLine(open_error)},
                      {Call::kWrite, "LANTBX.$$1", write},
                      {Call::kRename, "LANTBX.$$1", write}},
                     Lantbx({option, "PLAN"}, "Y")};
  };
  // The slide converted in place is the user's own: flushed to disk.
  const auto write_slide = ErrLine("Can't write file: PLAN.SLD");
  ExpectEachCallFailsInTurn({
      conversion("C", "PLAN.DXF", "Can't open .DXF file: PLAN.DXF", true),
      conversion("C", "PLAN.DXF", "Can't open .DXF file: PLAN.DXF", false),
      conversion("CB", "PLAN.DXF", "Can't open .DXF file: PLAN.DXF", true),
      conversion("CB", "PLAN.DXF", "Can't open .DXF file: PLAN.DXF", false),
      conversion("H", "PLAN.PLT", "Can't open plot file: PLAN.PLT", true),
      conversion("H", "PLAN.PLT", "Can't open plot file: PLAN.PLT", false),
      {"lantbx -",
       {{"PLAN.SLD", slide}},
       "PLAN.SLD",
       1,
       {{Call::kOpen, "PLAN.SLD", open_slide},
        {Call::kOpen, "LANTBX.$$1", ErrLine("Can't open temporary file")},
        {Call::kWrite, "LANTBX.$$1", write_slide},
        {Call::kFsync, "LANTBX.$$1", write_slide},
        {Call::kRename, "LANTBX.$$1", write_slide}},
       Lantbx({"-", "PLAN"})},
  });
}

// The settings saved into the executable are the user's own too: the
// program file is replaced whole, flushed to disk, or not at all.
TEST(FileFaults, SavedSettingsKeepTheExecutable) {
  const std::string marker = "TestMrk";
  Bytes exe(100000, 'x');
  const Bytes block = {'T', 'e', 's', 't', 'M', 'r', 'k', 0, 0, 0, 0, 0, 1, 2, 3, 4};
  exe.insert(exe.begin() + 50000, block.begin(), block.end());
  const auto none = [](const fs::path&) { return std::string(); };
  ExpectEachCallFailsInTurn({
      {"Update_Exe_File",
       {{"PROG", exe}},
       "PROG",
       kExeCannotOpen,
       {{Call::kOpen, "PROG", none},
        {Call::kOpen, "PROG.$$$", none},
        {Call::kWrite, "PROG.$$$", none},
        {Call::kFsync, "PROG.$$$", none},
        {Call::kRename, "PROG.$$$", none}},
       [marker](const fs::path& dir) {
         std::vector<std::uint8_t> settings = {'T', 'e', 's', 't', 'M', 'r', 'k', 0, 0, 0, 0, 0, 9, 9, 9, 9};
         return Outcome{Update_Exe_File((dir / "PROG").string(), marker, 0, settings, 0), ""};
       }},
  });
}

}  // namespace
}  // namespace file_faults
