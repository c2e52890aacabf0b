#include "slide/mainmenu.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/windows/cxlquest.h"
#include "common/core/filenames.h"
#include "common/windows/pickcols.h"
#include "common/printer/pickprn.h"
#include "common/windows/whelp.h"
#include "common/windows/wpickfil.h"
#include "common/windows/wpickstr.h"
#include "platform/bgi/graphics.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/pullsld.h"
#include "slide/savedef.h"

namespace slide {

Selections Current;

namespace {

// Menu tags: bar items in hundreds, their entries after them.
enum : int {
  kBarFile = 100,
  kChangeDirectory,
  kOpenSlide,
  kCloseSlide,
  kOpenLibrary,
  kCloseLibrary,
  kSelectEntry,
  kBarLibrary = 200,
  kAddSlide,
  kPullSlides,
  kUpdateEntry,
  kDeleteEntry,
  kExtractEntry,
  kRemoveEntry,
  kExplodeLibrary,
  kMergeLibraries,
  kListLibrary,
  kBrowseLibrary,
  kCreateLibrary,
  kBarDisplay = 300,
  kShowSlide,
  kViewEntry,
  kBarOutput = 400,
  kPrintSlide,
  kPrintEntry,
  kSlideToDxf,
  kEntryToDxf,
  kSlideToHpgl,
  kEntryToHpgl,
  kSlideToNew,
  kSlideToOld,
  kBarSettings = 500,
  kPrinter,
  kPageOrientation,
  kPlotOptimization,
  kLptPort,
  kDisplayType,
  kDxfFormat,
  kShowNames,
  kAdjustColors,
  kSaveSettings,
  kBarQuit = 600,
  kQuitNo,
  kQuitYes,
};

// Help categories.
constexpr int kMenuHelp = 1;
constexpr int kIntroHelp = 56;
constexpr int kOverwriteHelp = 50;

constexpr int kMaxListedEntries = 499;

int Text_attr(int colour) { return cxl::Attr(colour, 0); }
int Normal() { return Text_attr(prog.NormalTextColor); }
int Bold() { return Text_attr(prog.BoldTextColor); }
int Border() { return Text_attr(prog.MenuGraphicsColor); }
int Highlight() { return prog.HighlightAttr; }

cxl::WHandle panel_window = 0;
cxl::WHandle hint_window = 0;
cxl::WHandle status_window = 0;
bool quit_flag = false;
// The menu is built again (in new colours) with the Settings pull-down open.
bool rebuild_in_settings = false;

// Re-entry guards of the three selection dialogues, whose function keys
// also work while one of them is open.
bool open_slide_running = false;
bool open_library_running = false;
bool select_entry_running = false;

// The text screen saved around a graphics operation; an error shown while
// graphics mode is on brings it back under the error window.
const cxl::SavedScreen* graphics_saved_screen = nullptr;

void Close_window(cxl::WHandle& handle) {
  if (handle && cxl::wisopen(handle)) {
    cxl::wactiv(handle);
    cxl::wclose();
  }
  handle = 0;
}

// The operation's error line in the toolkit's error pop-up.
void Show_operation_error(const std::string& line) {
  if (dospc::Machine().InGraphics()) bgi::closegraph();
  // A graphics operation may have left graphics mode itself (a printer
  // that cannot be opened): the menu comes back under the error either way.
  if (graphics_saved_screen) cxl::srestore(*graphics_saved_screen);
  cxl::wperror(line);
}

void Status_window(const std::string& text) {
  if (text.empty()) {
    Close_window(status_window);
    return;
  }
  if (status_window && cxl::wisopen(status_window)) {
    cxl::wactiv(status_window);
  } else {
    status_window = cxl::wopen(18, 8, 20, 72, cxl::BT_SINGLE, Border(), Normal());
    if (!status_window) return;
    cxl::wtitle(" Status ", cxl::TCENTER, Bold());
  }
  cxl::wclear();
  cxl::wcenters(0, Normal(), text);
}

int Window_ok_to_open(const std::string& path) {
  return CXL_OK_to_open(Border(), Normal(), Highlight(), path, kOverwriteHelp);
}

void Apply_colors_to_toolkit() {
  cxl::wperrattr(Border(), Text_attr(prog.ErrorTextColor));
}

void Define_help() {
  whelpprofile(LanternboxHelpProfile());
  whelpwin(2, 0, 24, 79, cxl::BT_SINGLE, true);
  if (whelpdef(dos::OwnDirectory() + "LANTBX.HLP", dospc::kKeyF1, Border(), Normal(), Bold(), Highlight()) != 0)
    cxl::wperror("Help system will not be available. Not enough memory.");
}

// ---- Running the operations ----

// Fills the argument vector as a command line would (argument 0 is the
// default directory) and runs `operation`. False when it gave up after
// showing its error.
bool Run_operation(std::initializer_list<std::string> args, void (*operation)()) {
  prog.argv.assign(1, Current.directory);
  prog.argv.insert(prog.argv.end(), args.begin(), args.end());
  bool done = true;
  try {
    operation();
  } catch (const OperationAborted&) {
    done = false;
  }
  StatusMsg("");
  return done;
}

// An operation that goes into graphics mode: the text screen is saved
// around it and the toolkit's hot keys are off while it runs.
bool Run_graphics_operation(std::initializer_list<std::string> args, void (*operation)()) {
  const std::unique_ptr<cxl::SavedScreen> saved = cxl::ssave();
  if (!saved) {
    cxl::wperror("Not Enough Memory!");
    return false;
  }
  graphics_saved_screen = saved.get();
  cxl::onkeyoff();
  const bool done = Run_operation(args, operation);
  if (dospc::Machine().InGraphics()) bgi::closegraph();
  cxl::onkeyon();
  graphics_saved_screen = nullptr;
  cxl::srestore(*saved);
  cxl::hidecur();
  cxl::msinit();
  cxl::mssupport(cxl::MS_CURS | cxl::MS_CLICK);
  return done;
}

std::string Slide_arg() { return PathAndName(Current.slide); }
std::string Library_arg() { return PathAndName(Current.library); }

// Runs `body` with LibraryCase set, clearing it afterwards whatever happens.
template <typename F>
void With_library_case(F body) {
  prog.LibraryCase = 1;
  body();
  prog.LibraryCase = 0;
}

// A line of input under a prompt in the window (12, 5)-(14, 75); nullopt
// after Escape.
std::optional<std::string> Ask_line(const std::string& prompt, bool show_cursor) {
  if (!cxl::wopen(12, 5, 14, 75, cxl::BT_SINGLE, Border(), Normal())) return std::nullopt;
  cxl::wprints(0, 0, Normal(), prompt);
  cxl::wgotoxy(0, static_cast<int>(prompt.size()));
  cxl::wtextattr(Normal());
  if (show_cursor) cxl::showcur();
  std::string text;
  const bool entered = cxl::wgetns(text, 80) == 0;
  cxl::hidecur();
  cxl::wclose();
  if (!entered) return std::nullopt;
  return text;
}

// A choice list; the chosen index, or -1 after Escape.
int Choose(int srow, int scol, int erow, int ecol, const std::vector<std::string>& choices, int current) {
  return wpickstr(srow, scol, erow, ecol, cxl::BT_SINGLE, Border(), Normal(), Highlight(), choices,
                  std::clamp(current, 0, static_cast<int>(choices.size()) - 1));
}

// The entry names of the selected library (at most kMaxListedEntries);
// nullopt when it cannot be opened.
std::optional<std::vector<std::string>> Library_entries() {
  dos::File lib = dos::Open(Current.library, "rb");
  if (!lib) return std::nullopt;
  std::vector<std::string> names;
  std::fseek(lib.get(), kLibraryHeaderSize, SEEK_SET);
  for (CatalogEntry e; names.size() < kMaxListedEntries && Read_dir_entry(lib.get(), &e).ok();)
    names.push_back(std::move(e.name));
  return names;
}

int Longest(const std::vector<std::string>& names) {
  int longest = 0;
  for (const std::string& n : names) longest = std::max(longest, static_cast<int>(n.size()));
  return longest;
}

// Brings the panel, the hint line and the availability up to date after a
// selection changed, keeping whichever window was on top there.
void Selections_changed() {
  const cxl::WHandle active = cxl::whandle();
  Update_Settings_Panel();
  Enable_Menu_Items();
  if (active && cxl::wisopen(active)) cxl::wactiv(active);
}

// ---- File ----

void Change_directory() {
  const std::optional<std::string> input = Ask_line("Enter new path: ", true);
  if (input && !input->empty()) {
    std::string dir = DriveAndPath(With_separator(*input));
    for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Current.directory = dir;
  }
  Selections_changed();
}

// A file of the default directory picked from a list; nullopt when none
// was chosen (a reason has then been shown, unless the user left).
std::optional<std::string> Pick_file(const char* pattern, const char* none_message) {
  const std::optional<std::string> chosen = wpickfile(4, 8, 16, 72, cxl::BT_SINGLE, Border(), Normal(), Highlight(),
                                                      true, Current.directory + pattern);
  if (!chosen) {
    switch (wpickfile_status()) {
      case PickFileStatus::kNoFiles: cxl::wperror(none_message); break;
      case PickFileStatus::kBadDir: cxl::wperror(kBadDirectoryMessage); break;
      case PickFileStatus::kNoMemory: cxl::wperror("Not enough memory!"); break;
      default: break;
    }
  }
  return chosen;
}

void Open_slide() {
  if (open_slide_running) return;
  open_slide_running = true;
  if (const std::optional<std::string> chosen = Pick_file("*.SLD", "No Slides in Current Directory"))
    Current.slide = *chosen;
  open_slide_running = false;
  Selections_changed();
}

void Close_slide() {
  Current.slide = kNoSelection;
  Selections_changed();
}

void Open_library() {
  if (open_library_running) return;
  open_library_running = true;
  if (const std::optional<std::string> chosen = Pick_file("*.SLB", "No Libraries in Current Directory")) {
    Current.library = *chosen;
    Current.entry = kNoSelection;
  }
  open_library_running = false;
  Selections_changed();
}

void Close_library() {
  Current.library = kNoSelection;
  Current.entry = kNoSelection;
  Selections_changed();
}

void Select_entry() {
  if (select_entry_running || !Current.has_library()) return;
  select_entry_running = true;
  const std::optional<std::vector<std::string>> names = Library_entries();
  if (!names) {
    cxl::wperror("Can't open library!");
  } else if (names->empty()) {
    cxl::wperror("No Entries in Library");
  } else {
    const int n = static_cast<int>(names->size());
    // Wider than columns 33-46 only for names longer than that holds.
    const int right = std::min(79, std::max(46, 33 + Longest(*names) + 1));
    const int chosen = Choose(4, 33, std::min(n + 5, 23), right, *names, 0);
    if (chosen >= 0) Current.entry = (*names)[static_cast<size_t>(chosen)];
  }
  select_entry_running = false;
  Selections_changed();
}

// ---- Library ----

void Add_slide_entry() { Run_operation({"A", Library_arg(), Slide_arg()}, Add_slide); }

void Pull_slides_entry() { Pull_Slides(Library_arg(), Current.directory); }

void Update_entry() { Run_operation({"U", Library_arg(), Slide_arg()}, Update_slide); }

void Delete_entry() {
  if (Run_operation({"D", Library_arg(), Current.entry}, Delete_slide)) Current.entry = kNoSelection;
  Selections_changed();
}

void Extract_entry() { Run_operation({"E", Library_arg(), Current.entry}, Extract_slide); }

void Remove_entry() {
  if (Run_operation({"E", Library_arg(), Current.entry}, Remove_slide) && LastExtractWrote())
    Current.entry = kNoSelection;
  Selections_changed();
}

void Explode_library() { Run_operation({"X", Library_arg()}, Extract_slide); }

void Merge_libraries() {
  const std::optional<std::string> input = Ask_line("Library to merge in: ", true);
  if (input) Run_operation({"M", Library_arg(), *input}, Merge_libs);
}

void Print_listing() {
  StatusMsg("Printing...");
  dos::File lib = dos::Open(Current.library, "rb");
  if (!lib) {
    StatusMsg("");
    cxl::wperror("Can't open library!");
    return;
  }
  std::string text = "Listing of Slide Library: " + Current.library + "\n\n     ";
  std::fseek(lib.get(), kLibraryHeaderSize, SEEK_SET);
  int on_line = 0;
  for (CatalogEntry e; Read_dir_entry(lib.get(), &e).ok();) {
    text += e.name;
    if (e.name.size() < 12) text += std::string(12 - e.name.size(), ' ');
    if (++on_line == 6) {
      on_line = 0;
      text += "\n     ";
    }
  }
  text += '\f';
  bool printed = false;
  if (prog.PrinterPort == 0 || prog.PrinterPort == 1) {
    printed = cxl::prnsel(prog.PrinterPort) == 0 && cxl::prnputs(text) == 0;
    printed = cxl::prnclose() == 0 && printed;
  } else {
    // "File" in the port list: the same file the screen dump writes.
    dos::File out = dos::Open("LANTBX.PRN", "wb");
    printed = out && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() &&
              std::fflush(out.get()) == 0;
  }
  StatusMsg("");
  if (!printed) cxl::wperror(ErrorLine(kErrOpenPrinterPort));
}

void List_library() {
  const int choice = Choose(11, 38, 14, 51, {"To Printer", "To Screen"}, 0);
  if (choice == 0) {
    Print_listing();
  } else if (choice == 1) {
    const std::optional<std::vector<std::string>> names = Library_entries();
    if (!names) {
      cxl::wperror("Can't open library!");
    } else if (names->empty()) {
      cxl::wperror("No Entries in Library");
    } else {
      const std::string title = " " + Short_Name(Current.library, 60) + " ";
      wpickstr(4, 8, 16, 72, cxl::BT_SINGLE, Border(), Normal(), Highlight(), *names, 0,
               [&title] { cxl::wtitle(title, cxl::TCENTER, Bold()); });
    }
  }
}

void Browse_library() {
  With_library_case([] { Run_graphics_operation({"F", Library_arg()}, Flip_library); });
}

void Create_library() {
  const std::optional<std::string> input = Ask_line("Library to create: ", true);
  if (input) Run_operation({"I", PathAndName(*input), Slide_arg()}, Create_lib);
}

// ---- Display and Output ----

void Show_slide_entry() { Run_graphics_operation({"G", Slide_arg()}, Gyro_view); }

void View_entry() {
  With_library_case([] { Run_graphics_operation({"G", Library_arg(), Current.entry}, Gyro_view); });
}

void Print_slide() { Run_graphics_operation({"O", Slide_arg()}, Slide_control); }

void Print_entry() {
  // Printflag is a working setting like the others: it is set for this
  // print only and then has its value again.
  const int printflag = prog.Printflag;
  prog.Printflag = 1;
  With_library_case([] { Run_graphics_operation({"O", Library_arg(), Current.entry}, Slide_control); });
  prog.Printflag = printflag;
}

void Slide_to(const char* status, const char* option, void (*conversion)()) {
  StatusMsg(status);
  Run_operation({option, Slide_arg()}, conversion);
}

void Entry_to(const char* status, const char* option, void (*conversion)()) {
  // The entry is extracted to TMPSLD$$.SLD for the conversion; a Ctrl-Break
  // meanwhile removes it as it removes every output's temporary.
  const dos::TemporaryName extracted(tmpslide);
  With_library_case([&] {
    if (Run_operation({"E", Library_arg(), Current.entry}, Extract_slide) && LastExtractWrote()) {
      StatusMsg(status);
      Run_operation({option, Current.entry}, conversion);
    }
  });
}

// ---- Settings ----

// A settings choice list: stores the choice and marks the settings changed.
void Setting_choice(int srow, int scol, int erow, int ecol, const std::vector<std::string>& choices, int current,
                    void (*store)(int)) {
  const int choice = Choose(srow, scol, erow, ecol, choices, current);
  if (choice >= 0) {
    store(choice);
    prog.ChangesPending = 1;
  }
  Enable_Menu_Items();
}

void Page_orientation() {
  Setting_choice(5, 25, 8, 48, {"Portrait (Upright)", "Landscape (Sideways)"}, prog.LandscapeFlag,
                 [](int c) { prog.LandscapeFlag = c; });
}

void Plot_optimization() {
  Setting_choice(6, 36, 11, 48, {"None", "End Point", "Pen Order", "Both"}, prog.EndOpt + 2 * prog.PenOpt, [](int c) {
    prog.EndOpt = (c == 1 || c == 3) ? 1 : 0;
    prog.PenOpt = (c == 2 || c == 3) ? 1 : 0;
  });
}

void Lpt_port() {
  Setting_choice(7, 40, 11, 48, {"LPT1:", "LPT2:", "File"}, prog.PrinterPort, [](int c) { prog.PrinterPort = c; });
}

void Display_type() {
  Setting_choice(8, 36, 13, 48, {"Detect", "8514 Low", "8514 High", "SVGA"}, prog.Ibm8514flag,
                 [](int c) { prog.Ibm8514flag = c; });
}

void Dxf_format() {
  Setting_choice(9, 39, 12, 48, {"ASCII", "Binary"}, prog.BinDxfFlag, [](int c) { prog.BinDxfFlag = c; });
}

void Show_names() {
  Setting_choice(10, 43, 13, 48, {"No", "Yes"}, prog.TitleFlag, [](int c) { prog.TitleFlag = c; });
}

void Printer() {
  try {
    Pick_Printer();
  } catch (const OperationAborted&) {
    // The printer library could not be read: its error has been shown.
  }
  StatusMsg("");
  Enable_Menu_Items();
}

void Adjust_colors() {
  dosprog::LanternboxColorWords words;
  words.normal = &prog.NormalTextColor;
  words.bold = &prog.BoldTextColor;
  words.menu_graphics = &prog.MenuGraphicsColor;
  words.highlight = &prog.HighlightAttr;
  words.error = &prog.ErrorTextColor;
  words.unselectable = &prog.UnselectableColor;
  dosprog::Pick_Colors(dosprog::LanternboxColorProfile(
      words, [] { prog.ChangesPending = 1; },
      [] {
        Apply_colors_to_toolkit();
        whelpdef(dos::OwnDirectory() + "LANTBX.HLP", dospc::kKeyF1, Border(), Normal(), Bold(), Highlight());
      }));
  // The menu's own windows take the new colours when it is built again.
  rebuild_in_settings = true;
}

void Save_settings() {
  Save_Defaults();
  Enable_Menu_Items();
}

// ---- Quit ----

void Quit_confirmation() {
  if (!cxl::wopen(8, 18, 13, 62, cxl::BT_SINGLE, Border(), Normal())) return;
  cxl::wtitle(" Confirm ", cxl::TCENTER, Bold());
  cxl::wprints(1, 3, Normal(), "Really quit Lanternbox?");
  quit_flag = true;
  cxl::wmenubeg(9, 51, 12, 57, cxl::BT_SINGLE, Border(), Normal());
  cxl::wmenuitm(0, 0, "No", 'N', kQuitNo, cxl::M_CLOSE, {}, kMenuHelp);
  cxl::wmenuitm(1, 0, "Yes", 'Y', kQuitYes, cxl::M_CLOSE, MF_Quit_Yes, kMenuHelp);
  cxl::wmenuend(kQuitNo, cxl::M_VERT | cxl::M_NOCASE, 5, 1, Normal(), Bold(), Text_attr(prog.UnselectableColor),
                Highlight());
  cxl::wmenuget();
  cxl::wclose();
}

// ---- The menu tree ----

struct Entry {
  const char* text;
  char hot;
  int tag;
  int help;
  void (*action)();
  int flags = -1;  // -1: those of its pull-down
};

struct Pulldown {
  const char* text;
  char hot;
  int tag;
  int col;  // of the bar item
  int srow, scol, erow, ecol;
  int flags;  // of its entries
  std::vector<Entry> entries;
};

const std::vector<Pulldown>& Menu_tree() {
  static const std::vector<Pulldown> tree = {
      {"File", 'F', kBarFile, 1, 4, 9, 11, 32, cxl::M_CLOSB,
       {{"Change Directory", 'C', kChangeDirectory, 3, Change_directory},
        {"Open Slide", 'O', kOpenSlide, 4, Open_slide},
        {"Close Slide", 's', kCloseSlide, 5, Close_slide},
        {"Open Library", 'L', kOpenLibrary, 6, Open_library},
        {"Close Library", 'r', kCloseLibrary, 7, Close_library},
        {"Select Library Entry", 'E', kSelectEntry, 8, Select_entry}}},
      {"Library", 'L', kBarLibrary, 11, 4, 19, 16, 37, cxl::M_CLOSE,
       {{"Add Slide", 'A', kAddSlide, 10, Add_slide_entry},
        {"Pull in Slides", 'P', kPullSlides, 55, Pull_slides_entry},
        {"Update Entry", 'U', kUpdateEntry, 12, Update_entry},
        {"Delete Entry", 'D', kDeleteEntry, 11, Delete_entry},
        {"Extract Entry", 'E', kExtractEntry, 13, Extract_entry},
        {"Remove Entry", 'R', kRemoveEntry, 14, Remove_entry},
        {"Explode Library", 'x', kExplodeLibrary, 15, Explode_library},
        {"Merge Libraries", 'M', kMergeLibraries, 16, Merge_libraries},
        {"List Library", 'L', kListLibrary, 17, List_library},
        {"Browse Library", 'B', kBrowseLibrary, 18, Browse_library},
        {"Create Library", 'C', kCreateLibrary, 54, Create_library}}},
      {"Display", 'D', kBarDisplay, 21, 4, 29, 7, 42, cxl::M_CLOSE,
       {{"Show Slide", 'S', kShowSlide, 23, Show_slide_entry}, {"View Entry", 'V', kViewEntry, 21, View_entry}}},
      {"Output", 'O', kBarOutput, 31, 4, 39, 13, 61, cxl::M_CLOSE,
       {{"Print Slide", 'P', kPrintSlide, 25, Print_slide},
        {"Print Entry", 'E', kPrintEntry, 26, Print_entry},
        {"Slide -> DXF", 'D', kSlideToDxf, 27, [] { Slide_to("Generating DXF File...", "C", Sld_2_dxf); }},
        {"Entry -> DXF", 'X', kEntryToDxf, 28, [] { Entry_to("Generating DXF File...", "C", Sld_2_dxf); }},
        {"Slide -> HPGL", 'H', kSlideToHpgl, 29, [] { Slide_to("Generating HPGL File...", "H", Sld_2_HPGL); }},
        {"Entry -> HPGL", 'G', kEntryToHpgl, 30, [] { Entry_to("Generating HPGL File...", "H", Sld_2_HPGL); }},
        {"Slide -> New Format", 'N', kSlideToNew, 31, [] { Run_operation({"+", Slide_arg()}, Change_level); }},
        {"Slide -> Old Format", 'O', kSlideToOld, 32, [] { Run_operation({"-", Slide_arg()}, Change_level); }}}},
      {"Settings", 'S', kBarSettings, 41, 4, 49, 14, 69, 0,
       {{"Printer", 'P', kPrinter, 34, Printer},
        {"Page Orientation", 'O', kPageOrientation, 35, Page_orientation},
        {"Plot Optimization", 'z', kPlotOptimization, 36, Plot_optimization},
        {"LPT Port", 'L', kLptPort, 37, Lpt_port},
        {"Display Type", 'D', kDisplayType, 38, Display_type},
        {"DXF Format", 'F', kDxfFormat, 40, Dxf_format},
        {"Show Names", 'N', kShowNames, 39, Show_names},
        {"Adjust Colors", 'C', kAdjustColors, 46, Adjust_colors, cxl::M_CLALL},
        {"Save Settings", 'S', kSaveSettings, 0, Save_settings}}},
  };
  return tree;
}

// The availability rules for the entry or bar item `tag`.
bool Available(int tag) {
  const bool slide = Current.has_slide();
  const bool library = Current.has_library();
  const bool entry = Current.has_entry();
  switch (tag) {
    case kCloseSlide:
    case kShowSlide:
    case kPrintSlide:
    case kSlideToDxf:
    case kSlideToHpgl:
    case kSlideToNew:
    case kSlideToOld:
    case kCreateLibrary:
      return slide;
    case kSelectEntry:
    case kCloseLibrary:
    case kExplodeLibrary:
    case kMergeLibraries:
    case kListLibrary:
    case kBrowseLibrary:
    case kPullSlides:
      return library;
    case kDeleteEntry:
    case kExtractEntry:
    case kRemoveEntry:
    case kViewEntry:
    case kPrintEntry:
    case kEntryToDxf:
    case kEntryToHpgl:
      return entry;
    case kAddSlide:
    case kUpdateEntry:
      return slide && library;
    case kBarDisplay:
    case kBarOutput:
      return slide || entry;
    case kBarLibrary:
      return slide || library || entry;
    case kSaveSettings:
      return prog.ChangesPending != 0;
    default:
      return true;
  }
}

void Build_menu(int bar_start, int settings_start) {
  const int unselectable = Text_attr(prog.UnselectableColor);
  const std::string title = Fit_banner(kBanner, 72 - 8 - 1);
  cxl::wmenubeg(1, 8, 3, 72, cxl::BT_DOUBLE, Border(), Normal(),
                [title] { cxl::wtitle(title, cxl::TCENTER, Bold()); });
  for (const Pulldown& p : Menu_tree()) {
    cxl::wmenuitm(0, p.col - 1, p.text, p.hot, p.tag, 0, {}, kMenuHelp);
    cxl::wmenubeg(p.srow, p.scol, p.erow, p.ecol, cxl::BT_SINGLE, Border(), Normal());
    const int width = p.ecol - p.scol - 1;
    for (size_t i = 0; i < p.entries.size(); ++i) {
      const Entry& e = p.entries[i];
      // A function key may have made the entry under the bar unavailable
      // while its pull-down was open: Enter on it then does nothing.
      auto action = [action = e.action, tag = e.tag] {
        if (Available(tag)) action();
      };
      cxl::wmenuitm(static_cast<int>(i), 0, e.text, e.hot, e.tag, e.flags < 0 ? p.flags : e.flags, action, e.help);
    }
    const int start = p.tag == kBarSettings ? settings_start : p.entries.front().tag;
    cxl::wmenuend(start, cxl::M_VERT | cxl::M_PD | cxl::M_NOCASE, width, 1, Normal(), Bold(), unselectable,
                  Highlight());
  }
  // Quit has no pull-down: the bar closes and the confirmation runs.
  cxl::wmenuitm(0, 50, "Quit", 'Q', kBarQuit, cxl::M_CLOSB, Quit_confirmation, kMenuHelp);
  cxl::wmenuend(bar_start, cxl::M_HORZ | cxl::M_NOCASE, 0, 1, Normal(), Bold(), unselectable, Highlight());
}

void Enable(int tag, bool on) {
  if (on)
    cxl::wmenuienab(tag);
  else
    cxl::wmenuidsab(tag);
}

void Close_panels() {
  Close_window(panel_window);
  Close_window(hint_window);
}

}  // namespace

std::string Fit_banner(std::string_view banner, int width) {
  if (width < 0) width = 0;
  if (banner.size() <= static_cast<size_t>(width)) return std::string(banner);
  const size_t dash = banner.find(" - ");
  const size_t keep = dash == std::string_view::npos ? banner.size() : dash;
  if (keep >= static_cast<size_t>(width)) return std::string(banner.substr(0, keep));
  std::string cut(banner.substr(0, static_cast<size_t>(width)));
  // A word cut in two goes whole.
  if (banner[static_cast<size_t>(width)] != ' ') {
    const size_t blank = cut.rfind(' ');
    if (blank != std::string::npos && blank >= keep) cut.resize(blank);
  }
  while (cut.size() > keep && (cut.back() == ' ' || cut.back() == '-')) cut.pop_back();
  return cut;
}

std::string Key_hints(bool library_selected) {
  return std::string("F1 = Help, ") + (library_selected ? "F2 = Select Entry, " : "") +
         "F3 = Open Slide, F4 = Open Library";
}

std::string With_separator(std::string_view directory) {
  std::string dir(directory);
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/'))
    dir += dir.find('\\') != std::string::npos && dir.find('/') == std::string::npos ? '\\' : '/';
  return dir;
}

void Update_Settings_Panel() {
  if (panel_window && cxl::wisopen(panel_window)) {
    cxl::wactiv(panel_window);
    cxl::wclear();
  } else {
    panel_window = cxl::wopen(8, 8, 16, 72, cxl::BT_SINGLE, Border(), Normal());
    if (!panel_window) return;
    cxl::wtitle(" Current Settings ", cxl::TCENTER, Bold());
  }
  // Paths are shortened to the panel's width; "<None>" stays as it is.
  const int room = cxl::wcols() - 1 - 18;
  auto shown = [room](const std::string& path) {
    return path == kNoSelection ? path : Short_Name(path, room);
  };
  cxl::wprints(1, 1, Normal(), "Default Dir:      " + Short_Path(Current.directory, 40));
  cxl::wprints(3, 1, Normal(), "Selected Slide:   " + shown(Current.slide));
  cxl::wprints(5, 1, Normal(), "Selected Library: " + shown(Current.library));
  cxl::wprints(6, 1, Normal(), "Selected Entry:   " + Current.entry);

  if (hint_window && cxl::wisopen(hint_window)) {
    cxl::wactiv(hint_window);
    cxl::wclear();
  } else {
    hint_window = cxl::wopen(22, 0, 24, 80, cxl::BT_NONE, Border(), Normal());
    if (!hint_window) return;
  }
  // Centred on the screen's 80 columns (the window reaches one further).
  const std::string hints = Key_hints(Current.has_library());
  cxl::wprints(1, (80 - static_cast<int>(hints.size())) / 2, Normal(), hints);
}

void Enable_Menu_Items() {
  for (const Pulldown& p : Menu_tree()) {
    Enable(p.tag, Available(p.tag));
    for (const Entry& e : p.entries) Enable(e.tag, Available(e.tag));
  }
}

void MF_Quit_Yes() { quit_flag = false; }

void MainMenu() {
  prog.MenuMode = 1;
  RegisterLastHeader();
  Current = Selections{};
  Current.directory = With_separator(dos::CurrentDirectory());
  Defaults_to_flags();

  cxl::videoinit();
  cxl::msinit();
  cxl::mssupport(cxl::MS_CURS | cxl::MS_CLICK);
  cxl::cclrscrn(Normal());
  cxl::hidecur();
  dospc::Machine().SetBreakHandler(CtrlBreakHandler);
  menu_hooks.show_error = Show_operation_error;
  menu_hooks.status = Status_window;
  menu_hooks.ok_to_open = Window_ok_to_open;
  Apply_colors_to_toolkit();

  Define_help();
  // An entry without a category of its own shows the menu's page.
  whelpcat(kMenuHelp);
  whelppcat(kIntroHelp);
  cxl::setonkey(dospc::FunctionKey(2), Select_entry);
  cxl::setonkey(dospc::FunctionKey(3), Open_slide);
  cxl::setonkey(dospc::FunctionKey(4), Open_library);

  int bar_start = kBarFile;
  int settings_start = kPrinter;
  for (;;) {
    Build_menu(bar_start, settings_start);
    Update_Settings_Panel();
    Enable_Menu_Items();
    if (rebuild_in_settings) {
      // Back into the Settings pull-down, as if it had stayed open.
      dospc::Machine().PushKey(dospc::kKeyEnter);
      rebuild_in_settings = false;
    }
    const int tag = cxl::wmenuget();
    const bool escaped = tag == -1 && cxl::werrno() == cxl::W_ESCPRESS;
    if (rebuild_in_settings) {
      Close_panels();
      cxl::cclrscrn(Normal());
      bar_start = kBarSettings;
      settings_start = kAdjustColors;
      continue;
    }
    bar_start = kBarFile;
    settings_start = kPrinter;
    if (escaped || quit_flag) continue;
    break;
  }
  cxl::freonkey();
  Close_panels();
  cxl::wcloseall();
  cxl::cclrscrn(Normal());
  cxl::showcur();
}

}  // namespace slide
