/*
 * Lets the user move through directories in a pick list and returns the path of the chosen file.
 * wpickfile splits the filespec into directory and pattern, changes into the directory and lists
 * it; picking a directory changes into it and lists again, picking a file ends the loop. Since the
 * current directory is shared by the whole program, the returns after that first change go back to
 * the remembered one. Each outcome is left in g_status for wpickfile_status.
 */
#include "common/windows/wpickfil.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

#include "common/core/filenames.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"

namespace {

PickFileStatus g_status = PickFileStatus::kEscape;

// Directories first (all of them), then matching files, up to the limit;
// then one sort over both, so directories and files mix by name.
std::vector<std::string> ListDirectory(const std::string& pattern, char sep) {
  std::vector<std::string> names;
  for (const dos::DirEntry& e : dos::FindFiles("*.*")) {
    if (names.size() == kPickFileMaxEntries) break;
    // Directories come from "*.*", so the pattern does not filter them. The separator at the end
    // is how wpickfile later tells them from files.
    if (e.is_directory) names.push_back(e.name + sep);
  }
  for (const dos::DirEntry& e : dos::FindFiles(pattern)) {
    if (names.size() == kPickFileMaxEntries) break;
    if (!e.is_directory) names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Also true for an empty list, where all_of holds. At most two names, all beginning with a dot,
// count as nothing to pick.
bool OnlyDots(const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }) &&
         names.size() <= 2;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

PickFileStatus wpickfile_status() { return g_status; }

std::optional<std::string> wpickfile(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr,
                                     int barattr, bool title, std::string_view filespec, std::function<void()> open) {
  const std::string upper = Upper(filespec);
  const size_t cut = upper.find_last_of("\\/:");
  const std::string dir = cut == std::string::npos ? "" : upper.substr(0, cut + 1);
  const std::string pattern = cut == std::string::npos ? upper : upper.substr(cut + 1);
  // A backslash is used only when the filespec has one and no forward slash: "\PICS\*.SLD" gives a
  // backslash, plain "*.SLD" a forward slash.
  const char sep = upper.find('\\') != std::string::npos && upper.find('/') == std::string::npos ? '\\' : '/';

  // Host directory names keep their case, so the directory part is used as
  // typed (the DOS view finds it either way).
  const std::string remembered = dos::CurrentDirectory();
  const std::string typed_dir = cut == std::string::npos ? "" : std::string(filespec.substr(0, cut + 1));
  if (!typed_dir.empty() && !dos::ChangeDirectory(typed_dir)) {
    g_status = PickFileStatus::kBadDir;
    return std::nullopt;
  }
  auto back = [&] { dos::ChangeDirectory(remembered); };

  bool first = true;
  for (;;) {
    std::vector<std::string> names;
    try {
      names = ListDirectory(pattern, sep);
    } catch (const std::bad_alloc&) {
      back();
      cxl::werrset(cxl::W_ALLOCERR);
      g_status = PickFileStatus::kNoMemory;
      return std::nullopt;
    }
    // Only the first listing can end the call this way. A directory entered later is shown even
    // when it holds nothing else, so the user can still go back up.
    if (first && OnlyDots(names)) {
      back();
      g_status = PickFileStatus::kNoFiles;
      return std::nullopt;
    }
    first = false;
    const std::string here = dos::CurrentDirectory();
    auto opened = [&] {
      if (title) {
        // The window's width less four columns and the pattern: columns 10 to 49 with "*.SLD"
        // leave 40 - 4 - 5 = 31 characters for the directory. In a very narrow window Short_Path
        // is still given 7.
        const int room = ecol - scol + 1 - 4 - static_cast<int>(pattern.size());
        std::string shown = here;
        if (shown.empty() || (shown.back() != '/' && shown.back() != '\\')) shown += sep;
        if (static_cast<int>(shown.size()) > room) shown = Short_Path(shown, std::max(room, 7));
        cxl::wtitle(" " + shown + pattern + " ", cxl::TCENTER, battr);
      }
      if (open) open();
    };
    const int choice = wpickstr(srow, scol, erow, ecol, btype, battr, wattr, barattr, names, 0, opened);
    if (choice < 0) {
      back();
      g_status = PickFileStatus::kEscape;
      return std::nullopt;
    }
    const std::string& name = names[static_cast<size_t>(choice)];
    if (name.back() == sep) {
      dos::ChangeDirectory(name.substr(0, name.size() - 1));
      continue;
    }
    std::string path = here;
    // A root directory can already end in a separator, and this keeps it from being doubled.
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += sep;
    path += name;
    back();
    g_status = PickFileStatus::kChosen;
    return path;
  }
}
