// File pick list: the directories and matching files of a directory in a
// string pick list; choosing a directory walks into it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Why wpickfile returned nothing.
enum class PickFileStatus {
  kChosen,
  kEscape,     // the user left with Escape
  kBadDir,     // the directory of the file pattern does not exist
  kNoFiles,    // nothing to list besides "." and ".."
  kNoMemory,
};

// `filespec` is a directory and a file pattern ("C:\SLIDES\*.SLD"); with
// `title` the window is titled with the directory shown and the pattern.
// Returns the chosen file's full path (directory as the host reports it,
// the separator, the upper-case name), or nullopt; wpickfile_status() says
// why. The current directory is the same afterwards. Lists at most 500
// entries: directories (marked with a trailing separator) and matching
// files, sorted together.
std::optional<std::string> wpickfile(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr,
                                     int barattr, bool title, std::string_view filespec,
                                     std::function<void()> open = {});
PickFileStatus wpickfile_status();

inline constexpr size_t kPickFileMaxEntries = 500;
