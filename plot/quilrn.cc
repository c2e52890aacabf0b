// Entry of the plot program.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "platform/bgi/graphics.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/console.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/mainmenu.h"
#include "plot/ui/sendplot.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

constexpr char kHelpFile[] = "QUILRN.HLP";
constexpr int kIntroHelp = 109;
constexpr int kMainMenuHelp = 1;

// Started with a plot file: failures and interrupts show in the exit status.
volatile std::sig_atomic_t command_line_run = 0;
// 128 + SIGINT, as a shell reports a run ended by Ctrl-C.
constexpr int kInterruptedStatus = 130;

[[noreturn]] void End_after_break() {
  ::_exit(command_line_run ? kInterruptedStatus : 0);
}

void Write_break_message() {
  dos::WriteRaw(STDOUT_FILENO, "\n\n\n\n");
  dos::WriteRaw(STDOUT_FILENO, kQuilrnBanner);
  dos::WriteRaw(STDOUT_FILENO, "\n\nQuillrun terminated by keyboard interrupt.\n\n");
}

// Ctrl-Break from the PC's keyboard (or a key script that ran out).
void CtrlBreakHandler() {
  if (dospc::Machine().InGraphics()) bgi::closegraph();
  Remove_plotter_handlers();
  // An output under way is built under a temporary name (QUILRN.T$$):
  // removing it leaves the target as it was.
  dos::RemoveTemporaries();
  cxl::cclrscrn(cxl::Attr(7, 0));
  std::fflush(stdout);
  Write_break_message();
  End_after_break();
}

// SIGINT: signal context, so only the clean-up, the message and the exit.
void Signal_break() {
  dos::RemoveTemporaries();
  Write_break_message();
  End_after_break();
}

void Start_help() {
  const Settings s;
  whelpprofile(QuillrunHelpProfile([](std::string_view path) { Error_box(19, Short_Name(path, 40)); },
                                   [](std::string_view key) { Error_box(30, key); }));
  const int battr = cxl::Attr(s.MenuGraphicsColor(), 0);
  const int wattr = cxl::Attr(s.NormalTextColor(), 0);
  const int bold = cxl::Attr(s.BoldTextColor(), 0);
  if (whelpdef(dos::OwnDirectory() + kHelpFile, dospc::kKeyF1, battr, wattr, bold, s.HighlightAttr()) != 0)
    Error_box(20, "Help Screens");
  whelpwin(3, 0, 24, 79, cxl::BT_SINGLE, true);
}

// `--help`, `-h` and `--version` as the first argument: text on standard
// output before anything else (no screen, no file touched).
bool Help_or_version(std::string_view arg) {
  if (arg == "--version") {
    std::printf("%s\n", kQuilrnBanner);
    return true;
  }
  if (arg != "--help" && arg != "-h") return false;
  std::fputs("Usage: QUILRN [-P | -D] plotfile\n"
             "    QUILRN             - the main menu\n"
             "    QUILRN plotfile    - display plotfile on the screen\n"
             "    QUILRN -D plotfile - translate plotfile to DXF (into its directory)\n"
             "    QUILRN -P plotfile - send plotfile to the plotter\n"
             "    --help, -h         - this text\n"
             "    --version          - the program's name and version\n"
             "A plotfile that exists as named is used as it is; otherwise the plot file\n"
             "extension of the settings (.PLT) is added. Exit status: 0 done, 1 when the\n"
             "operation failed or was aborted, 130 after Ctrl-C.\n",
             stdout);
  return true;
}

int Run(int argc, char** argv) {
  if (argc > 1 && Help_or_version(argv[1])) return 0;
  if (argc > 1) {
    command_line_run = 1;
    Set_error_lines(true);
  }
  dos::OwnDirectory();  // resolved before a save can rename a new file over it
  dos::SetBreakHandler(Signal_break);
  dospc::Machine().SetBreakHandler(CtrlBreakHandler);

  cxl::videoinit();
  cxl::msinit();
  cxl::mssupport(cxl::MS_CURS | cxl::MS_CLICK);
  cxl::hidecur();
  Start_help();

  cxl::cclrscrn(cxl::Attr(Settings().NormalTextColor(), 0));
  whelpcat(kIntroHelp);
  help_handler();
  whelpcat(kMainMenuHelp);

  quil.DefaultDir = Default_directory(dos::CurrentDirectory());
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandAction action = Parse_command_line(args, quil);
  int status = 0;
  switch (action) {
    case CommandAction::kMenu: Main_menu(); break;
    case CommandAction::kDisplay: status = Plot_control(kPlotDisplay) ? 0 : 1; break;
    case CommandAction::kTranslate: status = Plot_control(kPlotTranslate) ? 0 : 1; break;
    case CommandAction::kSend:
      status = Plot_file(quil.plot_file(), true, true) == 1 ? 0 : 1;
      break;
    case CommandAction::kNothing: break;
  }

  dospc::PC& pc = dospc::Machine();
  cxl::cclrscrn(pc.Cell(pc.CursorRow(), pc.CursorCol()).attr);
  std::printf("%s\n", kQuilrnBanner);
  if (action == CommandAction::kMenu) cxl::showcur();
  std::printf("\n");
  return status;
}

}  // namespace
}  // namespace plot

int main(int argc, char** argv) { return plot::Run(argc, argv); }
