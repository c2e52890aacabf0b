#include "platform/dos/dosfs.h"

#include "platform/dos/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

bool LstatExists(const std::string& host) {
  struct stat st;
  return ::lstat(host.empty() ? "." : host.c_str(), &st) == 0;
}

// Name in `dir` equal to `name` without regard to case; empty when none.
// The smallest such name wins, so the choice does not depend on readdir order.
std::string FindCaseless(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n.size() != name.size()) continue;
    if (::strncasecmp(n.data(), name.data(), n.size()) != 0) continue;
    if (best.empty() || n < best) best = n;
  }
  ::closedir(d);
  return best;
}

std::string DirOf(const std::string& host) {
  auto slash = host.rfind('/');
  if (slash == std::string::npos) return {};
  return host.substr(0, slash + 1);
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

int OpenFlags(const char* mode) {
  bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return plus ? O_RDWR : O_RDONLY;
    case 'w':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Write(int fd, const void* data, std::size_t size) override { return ::write(fd, data, size); }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

PosixFileSystem g_host;
std::atomic<FileSystem*> g_fs{&g_host};

FileSystem& Fs() { return *g_fs.load(std::memory_order_relaxed); }

// Streams that write are fopencookie streams whose writes, and close, go
// through the installed FileSystem: a plain fdopen stream would write behind
// its back. The cost is one indirect call per buffer the stream hands on
// (the converters' OutBuf hands on 256 KiB blocks unbuffered).
struct StreamCookie {
  int fd;
};

ssize_t CookieRead(void* cookie, char* data, size_t size) {
  const int fd = static_cast<StreamCookie*>(cookie)->fd;
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// All of `size` or what went out before an error (the stream then marks the
// error): a short count from the host is not an error, so it is written on.
ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
  const int fd = static_cast<StreamCookie*>(cookie)->fd;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = Fs().Write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int CookieSeek(void* cookie, off64_t* position, int whence) {
  const off_t at = ::lseek(static_cast<StreamCookie*>(cookie)->fd, *position, whence);
  if (at < 0) return -1;
  *position = at;
  return 0;
}

int CookieClose(void* cookie) {
  auto* c = static_cast<StreamCookie*>(cookie);
  const int result = Fs().Close(c->fd);
  delete c;
  return result;
}

// A writing stream on `fd`, which it closes; nullptr (fd closed) on failure.
std::FILE* WritingStream(int fd, const char* mode) {
  auto* cookie = new StreamCookie{fd};
  std::FILE* f = ::fopencookie(cookie, mode, {CookieRead, CookieWrite, CookieSeek, CookieClose});
  if (!f) {
    delete cookie;
    Fs().Close(fd);
  }
  return f;
}

}  // namespace

FileSystem& HostFileSystem() { return g_host; }
FileSystem& CurrentFileSystem() { return Fs(); }
void SetFileSystem(FileSystem* fs) { g_fs.store(fs ? fs : &g_host, std::memory_order_relaxed); }

std::string HostPath(std::string_view dos_path) {
  std::string_view rest = dos_path;
  std::string host;
  bool absolute = false;
  if (HasDrive(rest)) {
    rest.remove_prefix(2);
    absolute = true;
  }
  if (!rest.empty() && IsSeparator(rest.front())) absolute = true;
  if (absolute) host.push_back('/');

  bool resolving = true;  // stop looking up once a component is missing
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    size_t start = i;
    while (i < rest.size() && !IsSeparator(rest[i])) ++i;
    if (start == i) break;
    std::string_view comp = rest.substr(start, i - start);
    std::string name(comp);
    if (resolving && comp != "." && comp != "..") {
      if (!LstatExists(host + name)) {
        std::string found = FindCaseless(host, comp);
        if (found.empty()) {
          resolving = false;
        } else {
          name = found;
        }
      }
    }
    host += name;
    bool more = i < rest.size();
    if (more) host += '/';
  }
  if (host.empty()) host.push_back('.');
  return host;
}

File Open(std::string_view dos_path, const char* mode) {
  std::string host = HostPath(dos_path);
  int flags = OpenFlags(mode);
  if (flags < 0) return nullptr;
  if (flags != O_RDONLY) flags |= O_NOFOLLOW;
  int fd = Fs().Open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    Fs().Close(fd);
    errno = EISDIR;
    return nullptr;
  }
  if (flags != O_RDONLY) return File(WritingStream(fd, mode));
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    Fs().Close(fd);
    return nullptr;
  }
  return File(f);
}

bool Exists(std::string_view dos_path) {
  struct stat st;
  return ::stat(HostPath(dos_path).c_str(), &st) == 0;
}

bool IsDirectory(std::string_view dos_path) {
  struct stat st;
  return ::stat(HostPath(dos_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Remove(std::string_view dos_path) { return Fs().Unlink(HostPath(dos_path).c_str()) == 0; }

bool Rename(std::string_view from, std::string_view to) {
  return Fs().Rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

long long FileLength(std::FILE* f) {
  struct stat st;
  if (std::fflush(f) != 0 && std::ferror(f)) return -1;
  if (::fstat(::fileno(f), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// The temporaries that exist now, as absolute host paths, for the break
// handlers. A slot is filled before it is marked used and unmarked before
// it is reused, so a handler that interrupts either step sees a whole path
// or none.
constexpr int kTemporarySlots = 16;
struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TemporarySlot g_temporaries[kTemporarySlots];

int RegisterTemporary(const std::string& host) {
  std::string path = host;
  if (path.empty() || path[0] != '/') path = CurrentDirectory() + "/" + path;
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    TemporarySlot& slot = g_temporaries[i];
    if (slot.used) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return i;
  }
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot >= 0) g_temporaries[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Writes the directory entry of `host` (the rename that made it) to disk.
bool SyncDirectoryOf(const std::string& host) {
  const std::string dir = DirOf(host);
  const int fd = Fs().Open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool good = Fs().Fsync(fd) == 0;
  Fs().Close(fd);
  return good;
}

}  // namespace

void RemoveTemporaries() {
  for (TemporarySlot& slot : g_temporaries)
    if (slot.used) ::unlink(slot.path);
}

TemporaryName::TemporaryName(std::string_view dos_path) : host_(HostPath(dos_path)) {
  slot_ = RegisterTemporary(host_);
}

TemporaryName::~TemporaryName() {
  Fs().Unlink(host_.c_str());
  UnregisterTemporary(slot_);
}

ReplaceFile::ReplaceFile(std::string_view target, std::string_view temp_name, TargetLinks links) {
  target_host_ = HostPath(target);
  temp_host_ = DirOf(target_host_) + std::string(temp_name);
  struct stat st;
  if (links == TargetLinks::kRefuse && ::lstat(target_host_.c_str(), &st) == 0 &&
      (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)))
    return;
  slot_ = RegisterTemporary(temp_host_);
  Fs().Unlink(temp_host_.c_str());  // a stale file or planted link; never followed
  const int fd = Fs().Open(temp_host_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    UnregisterTemporary(slot_);
    slot_ = -1;
    return;
  }
  if (::stat(target_host_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  std::FILE* f = WritingStream(fd, "w+b");
  if (!f) {
    Fs().Unlink(temp_host_.c_str());
    UnregisterTemporary(slot_);
    slot_ = -1;
    return;
  }
  fd_ = fd;
  file_.reset(f);
}

ReplaceFile::~ReplaceFile() { Abandon(); }

std::FILE* ReplaceFile::NewStream() {
  if (!file_) return nullptr;
  // A second descriptor, so that closing this stream leaves the file open.
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? nullptr : WritingStream(fd, "wb");
}

void ReplaceFile::Abandon() {
  if (file_) {
    file_.reset();
    Fs().Unlink(temp_host_.c_str());
  }
  UnregisterTemporary(slot_);
  slot_ = -1;
}

bool ReplaceFile::Commit(Durability durability) {
  if (!file_) return false;
  bool good = std::fflush(file_.get()) == 0 && !std::ferror(file_.get());
  if (good && durability == Durability::kUserData) good = Fs().Fsync(fd_) == 0;
  std::FILE* f = file_.release();
  good = (std::fclose(f) == 0) && good;
  if (good && Fs().Rename(temp_host_.c_str(), target_host_.c_str()) == 0) {
    UnregisterTemporary(slot_);
    slot_ = -1;
    // The new file is in place whatever the directory's flush says.
    if (durability == Durability::kUserData) SyncDirectoryOf(target_host_);
    return true;
  }
  Fs().Unlink(temp_host_.c_str());
  UnregisterTemporary(slot_);
  slot_ = -1;
  return false;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative glob with backtracking on the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  auto eq = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || eq(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "NAME.*" also matches a name without extension, as on DOS.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

std::vector<DirEntry> FindFiles(std::string_view pattern) {
  size_t cut = pattern.find_last_of("/\\");
  std::string_view dir_part, name_part = pattern;
  if (cut != std::string_view::npos) {
    dir_part = pattern.substr(0, cut + 1);
    name_part = pattern.substr(cut + 1);
  } else if (HasDrive(pattern)) {
    dir_part = pattern.substr(0, 2);
    name_part = pattern.substr(2);
  }
  std::string host_dir = dir_part.empty() ? std::string(".") : HostPath(dir_part);
  std::vector<DirEntry> out;
  DIR* d = ::opendir(host_dir.c_str());
  if (!d) return out;
  bool is_root = host_dir == "/";
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    bool dots = n == "." || n == "..";
    if (dots) {
      if (is_root || !(name_part == "*.*" || name_part == "*")) continue;
    } else if (!WildcardMatch(name_part, n)) {
      continue;
    }
    std::string full = host_dir + "/" + std::string(n);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    DirEntry entry;
    entry.name = Upper(n);
    entry.host_name = std::string(n);
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.size = static_cast<long long>(st.st_size);
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return ".";
  return buf;
}

bool ChangeDirectory(std::string_view dos_path) { return ::chdir(HostPath(dos_path).c_str()) == 0; }

namespace {
struct OwnPath {
  std::string exe;
  std::string dir;
  OwnPath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      buf[n] = 0;
      exe = buf;
      // After a rename over the running file the link reads "... (deleted)".
      const std::string_view deleted = " (deleted)";
      if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    }
    dir = DirOf(exe);
    if (dir.empty()) dir = "./";
  }
};
const OwnPath& Own() {
  static const OwnPath own;
  return own;
}
}  // namespace

const std::string& OwnDirectory() { return Own().dir; }
const std::string& OwnExecutable() { return Own().exe; }

}  // namespace dos
