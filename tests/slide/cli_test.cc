// The command line's spine: banner, usage, flag letters, error exit, exit
// statuses, the completion line and Ctrl-Break.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"


using testsupport::TempDir;

namespace {

// Banner text as it opens standard output in ordinary runs, after a newline. Help and version
// output don't start with it.
const std::string kBannerLine = std::string("\n") + slide::kBanner;
// Closes standard output after usage errors and failed runs as well as good ones, so its presence
// says nothing about success; the exit status does.
const std::string kDone = "\n\nLanternbox has completed.\n";

// Compared byte for byte, spelling and spacing included, so a change to the program's usage text
// has to be made here too. It starts with a newline and ends without one, which lets either the
// completion line or the extra help lines follow it directly.
std::string UsageText() {
  return "\nUsage: LANTBX option [slidlib/slidefile][slidefile/slidelib2][Time][Zoom]"
         "\nOption must be one of the following:"
         "\n    a   - Add slidefile(s) to slidelib"
         "\n    c   - Convert slidefile to .DXF format"
         "\n    d   - Delete slidefile from slidelib"
         "\n    e   - Extract slidefile from slidelib"
         "\n    f   - Flip through slidelib"
         "\n    g   - Voreredi.  Display slidfile and enable pans and zooms"
         "\n    h   - Create an HPGL plot file from slidefile"
         "\n    i   - Initialize (create) library slidelib with slidefile"
         "\n    l,w - List or wide list of slides in slidelib"
         "\n    m   - Merge slidelib2 into slidelib"
         "\n    o   - Output slidefile to Epson printer"
         "\n    p   - Present Slideshow held in .SHW file"
         "\n    q   - Quadivew. Format: lantbx q [Time] [Slide1] {[Slide2]...}"
         "\n    r   - Remove slidefile from slidelib"
         "\n    s   - Show slidefile (for time, at zoom if present)"
         "\n    u   - Update slidfile in slidelib"
         "\n    v   - View slidefile from slidelib (for time, at zoom if present)"
         "\n    x   - Xplode all slidefiles from slidelib"
         "\n    +,- - Convert to new or old format"
         "\nExtracted slides (e, r, x) are written into the current directory.";
}

// Usage is ordinary output, on standard output with nothing on standard error, yet the status is
// 1. "?x" shows that a letter after the question mark does not change the result.
TEST(CommandLine, UsageForQuestionMarkAndUnknownLetters) {
  for (const char* option : {"?", "z", "Z", "?x"}) {
    SCOPED_TRACE(option);
    auto r = testsupport::Run(testsupport::LantbxPath(), {option});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBannerLine + UsageText() + kDone);
    EXPECT_EQ(r.err, "");
  }
}

// --help, -h and --version come before everything: no banner, no completion
// line, no file touched (--version FOR used to convert FOR.SLD to the old
// format, the leading '-' read as the option).
TEST(CommandLine, HelpAndVersionTouchNothing) {
  // Same usage text as for "?", but with no banner in front, two more option lines and a final
  // newline instead of the completion line.
  const std::string help = UsageText() +
                           "\n\nWithout arguments LANTBX starts its menu."
                           "\n    --help, -h  - this text"
                           "\n    --version   - the program's name and version\n";
  const std::string version = std::string(slide::kBanner) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"-h", "for"}, help},
      {{"--help", "c", "for"}, help},
      {{"--version"}, version},
      {{"--version", "FOR"}, version},
  };
  // The slide must be a valid one: if "for" were taken as a slide name, a conversion would succeed
  // and change the directory, and the checks below would notice.
  slidegen::SlideBuilder s;
  s.Vector(0, 0, 10, 10).End();
  for (const auto& c : cases) {
    // The argument count tells {"-h"} from {"-h", "for"} in a failure message, since both start
    // with the same word.
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    TempDir t;
    slidegen::WriteFile((t / "FOR.SLD").string(), s.bytes());
    testsupport::RunOptions o;
    o.cwd = t.path();
    auto r = testsupport::Run(testsupport::LantbxPath(), c.args, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testsupport::ReadBytes(t / "FOR.SLD"), std::vector<unsigned char>(s.bytes().begin(), s.bytes().end()));
    // Exactly one directory entry means that neither an output file nor a temporary file appeared
    // beside FOR.SLD.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.path()), std::filesystem::directory_iterator()), 1);
  }
}

// Expected names show how arguments become file names: upper case, with the extension replaced by
// the one the operation needs, so "nolib.xyz" is reported as NOLIB.SLB. The banner and completion
// line stay on standard output, apart from the error.
TEST(CommandLine, ErrorLinesGoToStandardErrorWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"c"}, "\nError: Incorrect number of arguments.\n"},
      {{"h", "a", "b"}, "\nError: Incorrect number of arguments.\n"},
      {{"C", "missing"}, "\nError: Can't open slide file: MISSING.SLD.\n"},
      {{"l", "nolib.xyz"}, "\nError: Can't open library file: NOLIB.SLB.\n"},
      {{"s"}, "\nError: Incorrect number of arguments.\n"},
      {{"v", "nolib", "plan"}, "\nError: Can't open library file: NOLIB.SLB.\n"},
      {{"s", "missing"}, "\nError: Can't open slide file: MISSING.SLD.\n"},
  };
  TempDir t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    testsupport::RunOptions o;
    o.cwd = t.path();
    auto r = testsupport::Run(testsupport::LantbxPath(), c.args, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, kBannerLine + kDone);
  }
}

// Calls Setflags in this process and reads the flags from the shared program record. The columns
// after the option letter follow the order of the vector compared below; in "SPN2", for example, P
// sets print, N sets title and 2 sets port.
TEST(CommandLine, SetflagsReadsFlagLettersAnywhereAfterTheOption) {
  struct Case {
    const char* word;
    char option;
    int print, display, title, pen, landscape, end, port, bin;
  } cases[] = {
      {"S", 'S', 0, 0, 0, 0, 0, 0, 0, 0},
      {"SPN2", 'S', 1, 0, 1, 0, 0, 0, 1, 0},
      {"HTE", 'H', 0, 0, 0, 1, 0, 1, 0, 0},  // the option letter is not a flag
      {"CHLS", 'C', 0, 3, 0, 0, 0, 0, 0, 0},  // S wins over L, L over H
      {"CLH", 'C', 0, 1, 0, 0, 0, 0, 0, 0},
      {"CBBXR", 'C', 0, 0, 0, 0, 1, 0, 0, 1},  // repeats and unknown letters change nothing
      {"cb", 'c', 0, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // A leftover 7 can't be mistaken for a flag value the table expects. The other flags are
    // covered by the order of the cases: "HTE" expects print, title and port to be 0 right after
    // "SPN2" set them.
    slide::prog.BinDxfFlag = 7;  // every flag is cleared first
    const char* option = slide::Setflags(c.word);
    // The letter comes back in the case it was typed, as the "cb" row shows, and the flag letters
    // are cut off behind it.
    EXPECT_EQ(option[0], c.option);
    EXPECT_EQ(option[1], 0);
    const auto& p = slide::prog;
    EXPECT_EQ((std::vector<int>{p.Printflag, p.Ibm8514flag, p.TitleFlag, p.PenOpt, p.LandscapeFlag, p.EndOpt,
                                p.PrinterPort, p.BinDxfFlag}),
              (std::vector<int>{c.print, c.display, c.title, c.pen, c.landscape, c.end, c.port, c.bin}));
  }
}

TEST(CommandLine, ErrorLineTable) {
  using namespace slide;
  // The line quotes the subject it is given, whatever the program record
  // holds; codes without a subject ignore it.
  prog.argv = {"LANTBX", "E", "OTHER", "OTHER"};
  // ErrorLine gives the bare line; the newline before it, seen on standard error in the tests
  // above, is not part of its result.
  EXPECT_EQ(ErrorLine(kErrOpenLibrary, "LIB.SLB"), "Error: Can't open library file: LIB.SLB.");
  EXPECT_EQ(ErrorLine(kErrAlreadyInLibrary, "PLAN"), "Error: Slide to add already in library: PLAN.");
  EXPECT_EQ(ErrorLine(kErrNotInLibraryExtract, "PLAN"), "Error: Entry to extract isn't in library: PLAN.");
  EXPECT_EQ(ErrorLine(kErrNotInLibraryExtract), "Error: Entry to extract isn't in library: .");
  EXPECT_EQ(ErrorLine(kErrInvalidZoom, "PLAN"), "Error: Invalid zoom mode.");
  EXPECT_EQ(ErrorLine(kErrOpenPdl), "Error: Can't open printer definition file: LANTBX.PDL.");
  // Control characters are shown in caret notation, which keeps the message on one line: newline
  // is 10, and 10 + 64 is 'J'; 0x7f becomes "^?".
  EXPECT_EQ(ErrorLine(kErrBadEntryName, "A\nB\x7f"),
            "Error: Library entry name holds a control character or a path separator: A^JB^?.");
  // A code outside the table still gives a printable line.
  EXPECT_EQ(ErrorLine(static_cast<ErrorCode>(99)), "Error: Program error.");
}

TEST(CommandLine, EndOfInputAtAQuestionActsAsCtrlBreak) {
  TempDir t;
  slidegen::SlideBuilder s;
  s.Vector(0, 0, 10, 10).End();
  slidegen::WriteFile((t / "PLAN.SLD").string(), s.bytes());
  // The existing output file is what makes "c" ask its overwrite question. Without it the
  // conversion would run through and never read input.
  testsupport::WriteBytes(t / "PLAN.DXF", {'o', 'l', 'd'});
  testsupport::RunOptions o;
  o.cwd = t.path();
  auto r = testsupport::Run(testsupport::LantbxPath(), {"c", "plan"}, o);
  // 130 is the shell convention for a program ended by an interrupt, 128 plus signal number 2. It
  // differs from a refused overwrite, which has its own status.
  EXPECT_EQ(r.status, 130);
  // What was still buffered is lost, as at a real Ctrl-Break; the banner and
  // the message stand, the completion line does not.
  EXPECT_EQ(r.out.substr(r.out.size() - std::string(kBannerLine + "\nLanternbox terminated on keyboard interrupt.\n").size()),
            kBannerLine + "\nLanternbox terminated on keyboard interrupt.\n");
  EXPECT_EQ(r.out.find("completed"), std::string::npos);
  // The old content survives because the question comes before the output file is replaced.
  EXPECT_EQ(testsupport::ReadText(t / "PLAN.DXF"), "old");
}

}  // namespace
