// DOS view of the host file system.
//
// Every file the programs open, create, rename or delete goes through here.
// DOS paths use `\` or `/` as separators and may carry a drive prefix `X:`,
// which is kept in strings and means the root directory on the host. Each
// component is looked up without regard to case (an exact match wins), so
// `PLAN.SLD` opens `plan.sld`. Names are never cut to 8.3.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Host path for a DOS path. Components that exist (in any case) are spelled
// as on disk; a last component that does not exist keeps the given spelling,
// so creating it makes exactly that name.
std::string HostPath(std::string_view dos_path);

struct FileCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// fopen() through the DOS view. Modes as stdio ("rb", "wb", "w+b", "r+b").
// Files opened for writing are never opened through a symbolic link planted
// at their name: such a name fails to open (ELOOP). Their streams write
// through the installed FileSystem (filesystem.h) and have no descriptor
// (fileno() gives -1).
File Open(std::string_view dos_path, const char* mode);

bool Exists(std::string_view dos_path);
bool IsDirectory(std::string_view dos_path);
bool Remove(std::string_view dos_path);
bool Rename(std::string_view from, std::string_view to);
// Length of the file of a stream opened for reading, -1 on error (and for a
// writing stream, which has no descriptor).
long long FileLength(std::FILE* f);

// How Commit() makes the new file last.
enum class Durability {
  kDerived,   // an output that can be made again (DXF, plot): no flush to disk
  kUserData,  // the user's own data (a library, a slide converted in place):
              // the new file reaches the disk before the rename, and the
              // directory after it, so a power cut leaves the old or the new
};

// Whether a ReplaceFile may take the place of a symbolic link (kRefuse also
// refuses a directory at the target's name at once).
enum class TargetLinks { kReplace, kRefuse };

// A file built under a temporary name beside its target and renamed over the
// target by Commit(). Until then the target is untouched; destroying an
// uncommitted ReplaceFile removes the temporary file. The temporary name is
// created exclusively (a planted link or file of that name is removed first,
// never followed). While it exists the temporary is in the registry that
// RemoveTemporaries() empties, so an interrupt leaves none behind.
class ReplaceFile {
 public:
  // temp_name: bare name of the temporary file (e.g. "LANTBX.$$1"); it is
  // made in the directory of `target`. With kRefuse it fails (ok() false)
  // when the target is a symbolic link or a directory.
  ReplaceFile(std::string_view target, std::string_view temp_name, TargetLinks links = TargetLinks::kReplace);
  ~ReplaceFile();
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  // A writing stream, as Open() gives one.
  std::FILE* get() const { return file_.get(); }
  // A further stream writing at the same position, for a writer that closes
  // its stream itself (an OutBuf); get() stays open until Commit().
  // nullptr when that fails or !ok().
  std::FILE* NewStream();
  // Flushes, checks for write errors and renames over the target. False
  // (temporary removed, target untouched) when anything failed.
  bool Commit(Durability durability = Durability::kDerived);
  void Abandon();

 private:
  std::string target_host_;
  std::string temp_host_;
  int slot_ = -1;  // in the temporary registry
  int fd_ = -1;    // file_'s
  File file_;
};

// A name the program writes a scratch file under (a library entry taken out
// for a conversion): the file is removed when the holder goes, and by
// RemoveTemporaries() on Ctrl-Break while it is held.
class TemporaryName {
 public:
  explicit TemporaryName(std::string_view dos_path);
  ~TemporaryName();
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

 private:
  std::string host_;
  int slot_ = -1;  // in the temporary registry
};

// Removes every temporary file of a ReplaceFile not yet committed or
// abandoned, and every file of a TemporaryName held. Async-signal-safe: the
// break handlers call it in signal context before they end the program.
void RemoveTemporaries();

// Directory search entry, as find first / find next report it.
struct DirEntry {
  std::string name;  // upper case, as DOS reports it
  std::string host_name;
  bool is_directory = false;
  long long size = 0;
};

// Entries of the directory part of `pattern` whose names match its last
// component (`*` and `?` wildcards, without regard to case), sorted by name.
// "." and ".." are reported for directories other than the root, as DOS does.
std::vector<DirEntry> FindFiles(std::string_view pattern);

// DOS wildcard match without regard to case ("*.SLD", "PLAN?.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Current directory in DOS form ("/home/x" stays "/home/x").
std::string CurrentDirectory();
bool ChangeDirectory(std::string_view dos_path);

// The directory of the running executable, resolved once at start-up
// (after a save renamed a new file over the executable, /proc/self/exe names
// the old, deleted file). Ends with '/'.
const std::string& OwnDirectory();
const std::string& OwnExecutable();

}  // namespace dos
