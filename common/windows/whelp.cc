/*
 * Shows pages of an indexed help file in a pop-up window, using the settings kept in g_help.
 * whelpdef stores the path and colours and binds a key to help_handler, which opens the window,
 * finds the current category in the file's index and passes it to ShowCategory. That loop draws a
 * page, then reads a key or runs the page's cross-references as a menu, and moves to the category
 * a chosen reference names. The handler reads the file by the path whelpdef stored, so
 * registration comes first.
 */
#include "common/windows/whelp.h"

#include <memory>
#include <vector>

#include "common/core/helpfile.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"

namespace {

// Cross-references one page may hold; further ones show as plain text.
constexpr int kMaxReferences = 40;
// Reference tags start here, so a menu result turns back into an index by subtraction: tag 203 is
// refs[3].
constexpr int kFirstReferenceTag = 200;

struct HelpState {
  std::string path;
  uint16_t key = 0;
  int battr = 0x07, wattr = 0x07, boldattr = 0x0F, barattr = 0x70;
  std::function<void()> open;
  int srow = 2, scol = 0, erow = 24, ecol = 79, btype = cxl::BT_SINGLE;
  bool title = true;
  HelpProfile profile = LanternboxHelpProfile();
};
HelpState g_help;

struct Reference {
  int row = 0, col = 0;
  std::string text;
};

// Writes a page into the active window and collects its references.
std::vector<Reference> DrawPage(const std::vector<std::string>& lines) {
  std::vector<Reference> refs;
  cxl::wclear();
  for (int row = 0; row < static_cast<int>(lines.size()) && row < cxl::wrows(); ++row) {
    int col = 0;
    for (const helpfile::Segment& s : helpfile::SplitLine(lines[static_cast<size_t>(row)])) {
      if (col < cxl::wcols()) cxl::wprints(row, col, g_help.wattr, s.text);
      if (s.reference && !s.text.empty() && col < cxl::wcols() && static_cast<int>(refs.size()) < kMaxReferences)
        refs.push_back({row, col, s.text});
      // The column advances by the full length even for text that was not written, so a segment
      // starting past the right edge is neither shown nor offered as a reference.
      col += static_cast<int>(s.text.size());
    }
  }
  return refs;
}

void DrawBottom(int category, size_t page, size_t pages) {
  // Overwrites the paging hint of the page before. wclear leaves the border alone, so without this
  // a single-page category would still show the hint of a longer one.
  cxl::wmessage(std::string(10, '\xC4'), cxl::BRD_BOTTOM, 52, g_help.battr);
  const char* msg = nullptr;
  if (pages > 1) msg = page == 0 ? " PgDn " : page + 1 == pages ? " PgUp " : " PgUp/PgDn ";
  if (msg) cxl::wmessage(msg, cxl::BRD_BOTTOM, 52, g_help.boldattr);
  if (category != g_help.profile.no_return_category)
    cxl::wmessage(" ESC to Return to " + g_help.profile.program + " ", cxl::BRD_BOTTOM, 6, g_help.boldattr);
}

// Runs the page's references as a bar menu over the window's inner area.
// Returns the key that ended it (PgUp, PgDn, Esc) or 0 with `chosen` set.
uint16_t RunReferences(const std::vector<std::string>& lines, const std::vector<Reference>& refs,
                       std::string& chosen) {
  // A bordered help window has its text one cell further in, so the menu is inset by one on each
  // side and the rows and columns recorded by DrawPage fit it. BT_NONE needs no inset.
  const int b = g_help.btype == cxl::BT_NONE ? 0 : 1;
  // The menu opens a window of its own over the page, so the page is drawn again inside it.
  cxl::wmenubeg(g_help.srow + b, g_help.scol + b, g_help.erow - b, g_help.ecol - b, cxl::BT_NONE, g_help.wattr, g_help.wattr,
                [&lines] { DrawPage(lines); });
  for (size_t i = 0; i < refs.size(); ++i)
    cxl::wmenuitm(refs[i].row, refs[i].col, refs[i].text, refs[i].text[0], kFirstReferenceTag + static_cast<int>(i),
                  0, {}, cxl::whelpcur());
  cxl::wmenuxkeys({dospc::kKeyPgUp, dospc::kKeyPgDn});
  cxl::wmenuend(kFirstReferenceTag, cxl::M_HORZ | cxl::M_NOCASE, 0, 0, g_help.wattr, g_help.boldattr, g_help.wattr,
                g_help.barattr);
  const int tag = cxl::wmenuget();
  if (tag >= kFirstReferenceTag) {
    chosen = refs[static_cast<size_t>(tag - kFirstReferenceTag)].text;
    return 0;
  }
  // No reference was chosen: one of the extra keys is passed on as it is, and every other ending
  // counts as Escape.
  return cxl::werrno() == cxl::W_MENUKEY ? cxl::wmenukey() : dospc::kKeyEsc;
}

void ShowCategory(std::FILE* f, const std::vector<helpfile::IndexEntry>& index, const helpfile::IndexEntry* entry) {
  size_t page = 0;
  for (;;) {
    // Pages are found again from the category's start each time.
    const auto pages = helpfile::ReadPages(f, entry->offset);
    page = std::min(page, pages.size() - 1);
    const std::vector<Reference> refs = DrawPage(pages[page]);
    DrawBottom(entry->number, page, pages.size());
    uint16_t key = 0;
    std::string chosen;
    if (refs.empty()) {
      key = cxl::getxch();
    } else {
      key = RunReferences(pages[page], refs, chosen);
    }
    if (key == dospc::kKeyEsc) {
      dospc::Machine().FlushKeys();
      return;
    }
    // Paging stops at the first and last page, and a key with no meaning here just draws the same
    // page again. Key 0 from RunReferences goes on to the chosen reference.
    if (key == dospc::kKeyPgUp && page > 0) --page;
    if (key == dospc::kKeyPgDn && page + 1 < pages.size()) ++page;
    if (key != 0) continue;
    // A reference with this text leaves the viewer instead of naming a category.
    if (chosen == "Start " + g_help.profile.program) return;
    // A found category starts at its first page. For an unknown name the failure is reported and
    // the current page is drawn again.
    if (const helpfile::IndexEntry* target = helpfile::FindName(index, chosen)) {
      entry = target;
      page = 0;
    } else {
      g_help.profile.key_missing(chosen);
    }
  }
}

}  // namespace

HelpProfile LanternboxHelpProfile() {
  HelpProfile p;
  p.program = "Lanternbox";
  p.no_return_category = 55;
  p.file_missing = [](std::string_view) { cxl::wperror("Help File Not Found!!!!"); };
  p.key_missing = [](std::string_view key) { cxl::wperror("Help Catagory Not Found: " + std::string(key)); };
  return p;
}

HelpProfile QuillrunHelpProfile(std::function<void(std::string_view path)> file_missing,
                                std::function<void(std::string_view key)> key_missing) {
  HelpProfile p;
  p.program = "Quillrun";
  p.no_return_category = 109;
  p.file_missing = std::move(file_missing);
  p.key_missing = std::move(key_missing);
  return p;
}

void whelpprofile(HelpProfile profile) { g_help.profile = std::move(profile); }

int whelpdef(std::string_view path, uint16_t key, int battr, int wattr, int boldattr, int barattr,
             std::function<void()> open) {
  if (path.empty()) {
    if (g_help.key) cxl::setonkey(g_help.key, {});
    g_help.path.clear();
    g_help.key = 0;
    g_help.open = {};
    cxl::whelpclr();
    return 0;
  }
  // Tested before anything is stored, so a refused call leaves the earlier registration working.
  if (key == 0) return -1;
  // Releases the old key when another one takes over; otherwise both would open the viewer.
  if (g_help.key && g_help.key != key) cxl::setonkey(g_help.key, {});
  g_help.path = std::string(path);
  g_help.key = key;
  g_help.battr = battr;
  g_help.wattr = wattr;
  g_help.boldattr = boldattr;
  g_help.barattr = barattr;
  g_help.open = std::move(open);
  cxl::setonkey(key, help_handler);
  return 0;
}

void whelpcolors(int battr, int wattr, int boldattr, int barattr) {
  g_help.battr = battr;
  g_help.wattr = wattr;
  g_help.boldattr = boldattr;
  g_help.barattr = barattr;
}

void whelpwin(int srow, int scol, int erow, int ecol, int btype, bool title) {
  g_help.srow = srow;
  g_help.scol = scol;
  g_help.erow = erow;
  g_help.ecol = ecol;
  g_help.btype = btype;
  g_help.title = title;
}

void help_handler() {
  dospc::PC& pc = dospc::Machine();
  // Both states are noted before anything is hidden, so that only what was visible is shown again
  // at the end.
  const bool pointer = pc.MousePointerVisible();
  const bool cursor = pc.CursorVisible();
  if (pointer) cxl::mshidecur();
  // Bound keys are off while the viewer runs, so the help key cannot start a second viewer inside
  // the first. onkeyon stands outside the window test and so also runs when the window did not
  // open.
  cxl::onkeyoff();
  if (cxl::wopen(g_help.srow, g_help.scol, g_help.erow, g_help.ecol, g_help.btype, g_help.battr, g_help.wattr)) {
    if (g_help.title) cxl::wtitle(" " + g_help.profile.program + " Help ", cxl::TCENTER, g_help.boldattr);
    if (g_help.open) g_help.open();
    cxl::hidecur();
    const int category = cxl::whelpfind();
    if (category == 0) {
      cxl::wputs("No help category defined.\nPress a key to continue.");
      cxl::getxch();
    } else if (dos::File f = dos::Open(g_help.path, "rb"); !f) {
      g_help.profile.file_missing(g_help.path);
    } else {
      const auto index = helpfile::ReadIndex(f.get());
      if (const helpfile::IndexEntry* entry = helpfile::FindNumber(index, category))
        ShowCategory(f.get(), index, entry);
      else
        g_help.profile.key_missing(std::to_string(category));
    }
    cxl::wclose();
  }
  if (cursor) cxl::showcur();
  cxl::onkeyon();
  if (pointer) cxl::msshowcur();
}
