// The display mode in runs of the built quilrn on the headless screen: every
// key of the view with a snapshot after each, the mouse zoom window and pan
// line, the errors of a drawing in the error box, leaving to the menu, the
// display types, and the zoomed plot and zoomed DXF of a view compared byte
// for byte with the translator run on the same view.
//
// Golden images are rewritten only on purpose: QUILRN_UPDATE_GOLDEN=1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plot/screen/displayview.h"
#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"
#include "plot/ui/translateui.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::RunResult;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden";
constexpr char kBanner[] = "Quillrun Version 1.0 - Pen plotter file manager\n\n";

// One of everything the screen draws, over the whole plotting range of the
// default plotter (HP7475, 0,0 to 10720,8168): the diagonals, a square, a
// circle, an arc, a label, pens 1 to 5.
constexpr char kPlot[] =
    "IN;SP1;PU0,0;PD10720,8168;PU0,8168;PD10720,0;"
    "SP2;PU1000,1000;PD3000,1000,3000,3000,1000,3000,1000,1000;"
    "SP3;PU5360,4084;CI1500;"
    "SP4;PU8000,2000;AA8000,1000,180;"
    "SP5;PU6500,6500;SI0.5,0.8;LBQUILLRUN\x03;"
    "SP1;PU;\n";

// Words of the settings block.
constexpr int kScreenTypeOffset = 18;
constexpr int kPrintPortOffset = 20;
constexpr int kCommPortOffset = 32;
constexpr int kGraphicsBackgroundOffset = 240;

constexpr int kUp = -0x48, kDown = -0x50, kLeft = -0x4B, kRight = -0x4D, kPgDn = -0x51;

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "snap");
    fs::create_directories(work());
    const fs::path built = testsupport::QuilrnPath();
    for (const char* f : {"quilrn", "QUILRN.EMU", "QUILRN.HLP"}) fs::copy_file(built.parent_path() / f, dir_ / "bin" / f);
    Write("PART1.PLT", kPlot);
  }

  void Write(const std::string& name, std::string_view text) const {
    std::ofstream(work() / name, std::ios::binary | std::ios::trunc) << text;
  }

  RunResult Run(const std::string& keys, const std::vector<std::string>& args, bool mouse = false) const {
    testsupport::RunOptions o;
    o.cwd = work();
    o.env = {{"DOSPC_SCREEN", "headless"},
             {"DOSPC_KEYS", keys},
             {"DOSPC_SNAP", (dir_ / "snap").string()},
             {"DOSPC_MOUSE", mouse ? "1" : "0"}};
    o.env.insert(env_.begin(), env_.end());
    return testsupport::Run((dir_ / "bin" / "quilrn").string(), args, o);
  }

  testsupport::Image Png(const std::string& name) const { return testsupport::ReadPng(dir_ / "snap" / (name + ".png")); }
  std::string Text(const std::string& name) const { return ReadText(dir_ / "snap" / (name + ".txt")); }

  // The snapshot against its golden image, pixel for pixel.
  void Expect_golden(const std::string& name) const {
    SCOPED_TRACE(name);
    const fs::path snap = dir_ / "snap" / (name + ".png");
    ASSERT_TRUE(fs::exists(snap)) << "no snapshot " << name;
    const fs::path golden = kGolden / (name + ".png");
    if (std::getenv("QUILRN_UPDATE_GOLDEN")) {
      fs::create_directories(kGolden);
      fs::copy_file(snap, golden, fs::copy_options::overwrite_existing);
      return;
    }
    const testsupport::Image got = testsupport::ReadPng(snap), want = testsupport::ReadPng(golden);
    ASSERT_GT(want.width, 0) << "no golden image " << golden;
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.rgb == want.rgb) << name << " differs from " << golden;
  }

  void Expect_same(const std::string& a, const std::string& b) const {
    const testsupport::Image ia = Png(a), ib = Png(b);
    ASSERT_GT(ia.width, 0) << "no snapshot " << a;
    ASSERT_GT(ib.width, 0) << "no snapshot " << b;
    EXPECT_TRUE(ia.rgb == ib.rgb) << a << " and " << b << " differ";
  }
  void Expect_different(const std::string& a, const std::string& b) const {
    EXPECT_FALSE(Png(a).rgb == Png(b).rgb) << a << " and " << b << " are the same";
  }

  // A copy of the program whose settings block holds `value` in the 16-bit
  // word at `offset`.
  void Set_setting(int offset, int value) const {
    std::vector<unsigned char> exe = ReadBytes(dir_ / "bin" / "quilrn");
    const std::string marker = std::string("Self") + "Mod";
    auto at = std::search(exe.begin(), exe.end(), marker.begin(), marker.end());
    ASSERT_NE(at, exe.end());
    at[offset] = static_cast<unsigned char>(value & 0xFF);
    at[offset + 1] = static_cast<unsigned char>(value >> 8);
    const fs::path staged = dir_ / "bin" / "staged";
    testsupport::WriteBytes(staged, exe);
    fs::permissions(staged, fs::status(dir_ / "bin" / "quilrn").permissions());
    fs::rename(staged, dir_ / "bin" / "quilrn");
  }

  // The plots, the program's current directory.
  fs::path work() const { return dir_ / "work"; }

  // Added to the environment of every run.
  std::map<std::string, std::string> env_;

  // Private to the run: other builds' tests may run beside it.
  testsupport::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

// Into the program past its opening page.
constexpr char kStart[] = "{Enter}";

// Each key of the view, a snapshot after each; the views come back where
// the keys say they must.
TEST_F(Display, EveryKeyOfTheView) {
  const RunResult r = Run(std::string(kStart) +
                              "{snap:first}+{snap:plus1}+{snap:plus2}{Up}{snap:up}{Left}{snap:left}"
                              "{Down}{snap:down}{Right}{snap:right}{Home}{snap:home}{End}{snap:end}"
                              "{PgUp}{snap:pgup}{PgDn}{snap:pgdn}{Ins}{snap:ins}-{snap:minus}"
                              "{Backspace}{snap:backspace}{Del}{snap:del}{Esc}{snap:esc}"
                              "{F1}{snap:help}{Enter}{snap:after_help}{Enter}",
                          {"PART1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner);  // the display ends the program, with the banner
  for (const char* name : {"first", "plus1", "plus2", "up", "left", "down", "home", "end", "pgup", "pgdn", "help"})
    Expect_golden(name);
  Expect_same("right", "plus2");      // up, left, down, right: back where it was
  Expect_same("ins", "plus2");        // the centre of the view zoomed by four
  Expect_same("minus", "plus1");      // zoomed out about the centre
  Expect_same("backspace", "plus2");  // the view before the zoom out
  Expect_same("del", "first");
  Expect_same("esc", "del");          // Esc changes nothing
  Expect_same("after_help", "esc");   // the help box leaves the picture as it was
  Expect_different("up", "plus2");
  Expect_different("pgdn", "pgup");
}

// A zoom window and a pan line drawn with the mouse as rubber bands; a click
// without movement changes nothing, a key during a drag drops it and acts.
TEST_F(Display, MouseZoomWindowAndPanLine) {
  const RunResult r =
      Run(std::string(kStart) +
              "{snap:m_first}{F1}{snap:m_help}{Enter}"
              "{mouse:100,80}{lclick}{mouse:420,320}{snap:m_band}{lclick}{snap:m_window}"
              "{mouse:300,200}{rclick}{mouse:200,150}{snap:m_line}{rclick}{snap:m_panned}"
              "{Backspace}{snap:m_back}"
              "{mouse:50,60}{lclick}{lclick}{snap:m_click}"
              "{mouse:10,10}{lclick}{mouse:200,200}{Del}{snap:m_dropped}{Enter}",
          {"PART1"}, /*mouse=*/true);
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"m_help", "m_band", "m_window", "m_line", "m_panned"}) Expect_golden(name);
  Expect_different("m_window", "m_first");
  Expect_different("m_panned", "m_window");
  Expect_same("m_back", "m_window");    // the pan line saved the view
  Expect_same("m_click", "m_back");     // a click without movement: nothing
  Expect_same("m_dropped", "m_first");  // Del during the drag

  // The band is the rectangle from the press to the pointer, in exclusive-or
  // over the picture: its sides are lit (its corners, drawn twice, are not).
  const testsupport::Image band = Png("m_band");
  ASSERT_EQ(band.width, 640);
  for (auto [x, y] : {std::pair{260, 80}, {260, 320}, {100, 200}, {420, 150}})
    EXPECT_TRUE(band.Lit(x, y)) << x << "," << y;
}

// A view zoomed in past 32-bit screen coordinates: "Maximum Zoom Exceeded."
// in the error box, then the previous view again and the keys go on.
TEST_F(Display, MaximumZoomExceededRestoresThePreviousView) {
  std::string keys = kStart;
  for (int i = 0; i < 21; ++i) keys += "+";
  keys += "{snap:deep}+{snap:exceeded}{Enter}{snap:restored}{Del}{snap:del}{Enter}";
  const RunResult r = Run(keys, {"PART1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_NE(Text("exceeded").find("Maximum Zoom Exceeded."), std::string::npos) << Text("exceeded");
  Expect_same("restored", "deep");
  EXPECT_EQ(Png("del").width, 640);
}

// F1 while drawing shows the notice and drawing goes on; Esc stops it, the
// keys work on what was drawn, and a change of view draws the whole plot.
TEST_F(Display, HelpAndEscWhileDrawing) {
  const RunResult r = Run(std::string(kStart) +
                              "{after:1}{F1}{snap:drawing_help}{Enter}{snap:whole}"
                              "{Del}{after:8}{Esc}{snap:partial}{F1}{snap:partial_help}{Enter}{Del}{snap:again}{Enter}",
                          {"PART1"}, /*mouse=*/true);
  EXPECT_EQ(r.status, 0);
  Expect_golden("drawing_help");
  Expect_golden("partial_help");
  Expect_golden("whole");
  Expect_different("partial", "whole");
  Expect_same("again", "whole");
}

// The errors of a drawing in the error box, over the text screen; the
// program started with the plot then ends with its banner.
TEST_F(Display, DrawingErrorsInTheErrorBox) {
  struct Case {
    const char* plot;
    const char* message;
  } cases[] = {
      {"IN;SP1;PA0,0;PD100,100;XY1,2;", "Unrecognized plot command: XY"},
      {"IN;PU100,100;LBNO TERMINATOR", "Label Terminator Not Found."},
      {"IN;IP0,0,0,0;SC0,100,0,100;PD10,10;", "Scale command encountered and scaling points not set."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write("BAD.PLT", c.plot);
    const RunResult r = Run(std::string(kStart) + "{snap:error}{Enter}", {"BAD"});
    EXPECT_EQ(r.status, 1);  // a display started from the command line that ended on an error
    EXPECT_EQ(r.out, kBanner);
    const std::string box = Text("error");
    EXPECT_NE(box.find(c.message), std::string::npos) << box;
    EXPECT_NE(box.find("Error!!!"), std::string::npos) << box;
  }
}

// From the menu: the entry is selectable once a plot is chosen; leaving the
// display, or an error in it, brings the menu back as it was.
TEST_F(Display, FromTheMenuAndBack) {
  Write("BAD.PLT", "IN;XY;");
  const std::string select_part1 = "s{Right}{Right}{Right}{Enter}";  // ../ ./ BAD.PLT PART1.PLT
  const RunResult r = Run(std::string(kStart) + "{snap:none}d{snap:still}" + select_part1 +
                              "{snap:menu}d{snap:shown}{Enter}{snap:back}"
                              "s{Right}{Right}{Enter}d{snap:error}{Enter}{snap:after_error}q{Down}{Enter}",
                          {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Text("still"), Text("none"));  // not selectable without a plot
  EXPECT_NE(Text("menu").find("Selected Plot: "), std::string::npos);
  EXPECT_EQ(Png("shown").width, 640);
  EXPECT_EQ(Text("back"), Text("menu"));
  EXPECT_NE(Text("error").find("Unrecognized plot command: XY"), std::string::npos);
  EXPECT_NE(Text("error").find("Main Menu"), std::string::npos);  // the box stands over the menu
  EXPECT_NE(Text("after_error").find("Main Menu"), std::string::npos);
  EXPECT_NE(Text("after_error").find("BAD"), std::string::npos);
  EXPECT_EQ(r.out, kBanner);
}

// The 256-colour display types: the same plot at their sizes.
TEST_F(Display, DisplayTypes) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Set_setting(kScreenTypeOffset, type);
    const std::string name = "type" + std::to_string(type);
    const RunResult r = Run(std::string(kStart) + "{snap:" + name + "}+{snap:" + name + "_plus}{Enter}", {"PART1"});
    EXPECT_EQ(r.status, 0);
    Expect_golden(name);
    Expect_golden(name + "_plus");
    EXPECT_EQ(Png(name).width, type == 2 ? 1024 : 640);
  }
}

// * prints the screen on the installed printer (to QUILRN.PRN here) and the
// view goes on as it was; a printer that cannot be opened is reported and
// ends the display.
TEST_F(Display, ScreenDump) {
  Set_setting(kPrintPortOffset, 6);  // past COM4: the file QUILRN.PRN
  RunResult r = Run(std::string(kStart) + "+{snap:before}*{snap:printed}{Del}{snap:del}{Enter}", {"PART1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(fs::file_size(work() / "QUILRN.PRN"), 1000u);
  Expect_same("printed", "before");  // the progress box is gone again
  EXPECT_EQ(Png("del").width, 640);  // and the keys go on

  Set_setting(kPrintPortOffset, 0);  // LPT1, on a device that is not there
  env_["DOSPC_LPT1"] = (dir_ / "no" / "printer").string();
  r = Run(std::string(kStart) + "*{snap:no_printer}{Enter}", {"PART1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Text("no_printer").find("Can't open printer.  Online?"), std::string::npos) << Text("no_printer");
  EXPECT_EQ(r.out, kBanner);
}

// The Graphics Background colour (a colour-list position) fills the screen
// and the help box alike.
TEST_F(Display, GraphicsBackground) {
  Set_setting(kGraphicsBackgroundOffset, 13);  // "Dark Blue", colour 1
  const RunResult r = Run(std::string(kStart) + "{snap:blue}{F1}{snap:blue_help}{Enter}{Enter}", {"PART1"});
  EXPECT_EQ(r.status, 0);
  Expect_golden("blue_help");
  const testsupport::Image screen = Png("blue"), help = Png("blue_help");
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(help.width, 640);
  auto rgb = [](const testsupport::Image& img, int x, int y) {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * img.width + x);
    return std::vector<std::uint8_t>(img.rgb.begin() + at, img.rgb.begin() + at + 3);
  };
  const std::vector<std::uint8_t> background = rgb(screen, 320, 5);
  EXPECT_EQ(background, (std::vector<std::uint8_t>{0x00, 0x00, 0xAA}));
  EXPECT_EQ(rgb(help, 150, 200), background);  // inside the box, left of its text
}

// The view's keys applied to the start view of a 640 x 480 screen.
plot::DisplayView View_after(std::initializer_list<int> keys) {
  plot::DisplayView view;
  view.maxx = 639;
  view.maxy = 479;
  plot::SavedView previous;
  for (int key : keys) plot::View_key(key, view, previous);
  return view;
}

// What the translator writes for the view of the display, in `dir`.
std::vector<unsigned char> Translated(const fs::path& plot_file, const fs::path& dir, bool dxf,
                                      const plot::DisplayView& view, bool fill) {
  std::FILE* plot = std::fopen(plot_file.c_str(), "rb");
  EXPECT_NE(plot, nullptr);
  if (!plot) return {};
  plot::TranslateJob job;
  job.plot = plot;
  job.plot_path = (plot_file.parent_path() / plot_file.stem()).string();
  job.directory = dir.string() + "/";
  job.OutputIsDxf = dxf;
  job.ClipToView = true;
  job.view = view;
  testsupport::ScriptedTranslatorUi ui;
  ui.answer_fill = fill;
  const plot::TranslateResult result = plot::Translate_plot(job, plot::Translator_settings(), ui);
  std::fclose(plot);
  EXPECT_EQ(result.end, plot::TranslateResult::End::Completed);
  return ReadBytes(result.output_path);
}

// P and D write what the translator writes for the view, byte for byte, with
// and without scaling to fill the plotter's range.
TEST_F(Display, ZoomedPlotAndDxfOfTheView) {
  struct Case {
    const char* name;
    const char* keys;      // in the view
    plot::DisplayView view;  // the view they leave
    bool dxf;
    bool fill;
  } cases[] = {
      {"zoomed plot", "+{Right}{Down}p{snap:options}n", View_after({'+', kRight, kDown}), false, false},
      {"zoomed plot filled", "++{PgDn}py{snap:options}n", View_after({'+', '+', kPgDn}), false, true},
      {"zoomed DXF", "+{Up}{Left}d{snap:options}n", View_after({'+', kUp, kLeft}), true, false},
      {"zoomed DXF filled", "+d{snap:options}yn", View_after({'+'}), true, true},
  };
  const fs::path reference = dir_ / "reference";
  fs::create_directories(reference);
  fs::copy_file(work() / "PART1.PLT", reference / "PART1.PLT");
  std::vector<std::vector<unsigned char>> outputs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = work() / (c.dxf ? "PART1.DXF" : "QUILRN.PLT");
    fs::remove(out);
    // A zoomed plot goes to the plotter at once: Esc at its ready prompt.
    const RunResult r = Run(std::string(kStart) + c.keys + "{snap:progress}" + (c.dxf ? "" : "{Esc}"), {"PART1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(Text("options").find("Output Options"), std::string::npos);
    const std::vector<unsigned char> want = Translated(reference / "PART1.PLT", reference, c.dxf, c.view, c.fill);
    ASSERT_FALSE(want.empty());
    EXPECT_TRUE(ReadBytes(out) == want) << out << " differs from the translation of the same view";
    EXPECT_FALSE(fs::exists(work() / "QUILRN.T$$"));
    outputs.push_back(want);
  }
  // Each view and each choice makes its own file.
  for (std::size_t i = 0; i < outputs.size(); ++i)
    for (std::size_t j = i + 1; j < outputs.size(); ++j) EXPECT_FALSE(outputs[i] == outputs[j]) << i << " " << j;
}

// Real HPGL files from ../shared/corpus (skipped when it is absent): each is
// displayed, zoomed and panned with keys and the mouse, and its zoomed plot
// is the translator's for the same view; a file the display stops on with an
// error is one the translator refuses as well.
TEST_F(Display, CorpusPlotsZoomedAndCut) {
  const fs::path corpus = testsupport::CorpusDir() / "hpgl";
  if (testsupport::CorpusDir().empty() || !fs::is_directory(corpus)) GTEST_SKIP() << "no corpus";
  plot::DisplayView view = View_after({'+', kRight, '+', kDown});
  plot::SavedView previous;
  plot::Zoom_window(view, previous, 150, 100, 470, 340);
  plot::Pan_line(view, previous, 300, 200, 340, 180);
  // The zoomed plot goes to the plotter at once: Esc at its ready prompt.
  const std::string keys = std::string(kStart) +
                           "+{Right}+{Down}{mouse:150,100}{lclick}{mouse:470,340}{lclick}"
                           "{mouse:300,200}{rclick}{mouse:340,180}{rclick}pn{Esc}";
  int files = 0, cut = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    fs::remove_all(work());
    fs::create_directories(work());
    fs::copy_file(entry.path(), work() / "CORPUS.PLT");
    const RunResult r = Run(keys, {"CORPUS"}, /*mouse=*/true);

    const fs::path reference = dir_ / "reference";
    fs::remove_all(reference);
    fs::create_directories(reference);
    fs::copy_file(entry.path(), reference / "CORPUS.PLT");
    std::FILE* plot = std::fopen((reference / "CORPUS.PLT").c_str(), "rb");
    ASSERT_NE(plot, nullptr);
    plot::TranslateJob job;
    job.plot = plot;
    job.plot_path = (reference / "CORPUS").string();
    job.directory = reference.string() + "/";
    job.OutputIsDxf = false;
    job.ClipToView = true;
    job.view = view;
    testsupport::ScriptedTranslatorUi ui;
    const plot::TranslateResult result = plot::Translate_plot(job, plot::Translator_settings(), ui);
    std::fclose(plot);
    const bool translated = result.end == plot::TranslateResult::End::Completed;
    ASSERT_EQ(fs::exists(work() / "QUILRN.PLT"), translated) << r.out;
    EXPECT_EQ(r.status, translated ? 0 : 1);  // a plot that cannot be drawn ends the display on its error
    if (translated) {
      ++cut;
      EXPECT_TRUE(ReadBytes(work() / "QUILRN.PLT") == ReadBytes(result.output_path));
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(cut, files / 2) << "most of the corpus draws";
}

// The zoomed plot goes to the plotter as soon as it is written: here LPT1,
// a plain file.
TEST_F(Display, ZoomedPlotIsSentAtOnce) {
  Set_setting(kCommPortOffset, 5);  // LPT1
  const fs::path plotter = dir_ / "plotter.out";
  env_["DOSPC_LPT1"] = plotter.string();
  const RunResult r = Run(std::string(kStart) + "+{Right}pn{snap:ready}{Enter}{snap:sent}{Enter}{Enter}", {"PART1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Text("ready").find("Ready to send"), std::string::npos) << Text("ready");
  const fs::path reference = dir_ / "reference";
  fs::create_directories(reference);
  fs::copy_file(work() / "PART1.PLT", reference / "PART1.PLT");
  const std::vector<unsigned char> want =
      Translated(reference / "PART1.PLT", reference, /*dxf=*/false, View_after({'+', kRight}), /*fill=*/false);
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(ReadBytes(plotter) == want) << "the plotter got: " << ReadText(plotter);
}

// An existing zoomed plot is replaced only after the question: No keeps it.
TEST_F(Display, ZoomedPlotAsksBeforeReplacing) {
  Write("QUILRN.PLT", "KEEP ME");
  const RunResult r = Run(std::string(kStart) + "+pn{snap:question}{Enter}", {"PART1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Text("question").find("OK to overwrite file: "), std::string::npos);
  EXPECT_EQ(ReadText(work() / "QUILRN.PLT"), "KEEP ME");
  EXPECT_FALSE(fs::exists(work() / "QUILRN.T$$"));
}

}  // namespace
