/*
 * Keeps written files in anonymous memory files, indexed by absolute path, while the host's files
 * show through for reading. Open() picks the layer: a file already in the map, a plain host open,
 * or a new memory file that may first take a copy of the host's bytes. The map owns one descriptor
 * per file and callers get their own through Reopen(), so Write() and Close() need no lookup.
 */
#include "tests/support/memory_fs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace testsupport {
namespace {

// A further open file description of `memfd`, as an open(2) of its name
// would give: its own offset and access mode.
int Reopen(int memfd, int flags) {
  const std::string link = "/proc/self/fd/" + std::to_string(memfd);
  // The link is a symbolic one, which O_NOFOLLOW would refuse; creating and
  // truncating were decided by the caller.
  return ::open(link.c_str(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW | O_TRUNC)) | O_CLOEXEC);
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool HostExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Copies the host file `path` into `memfd`.
bool CopyHostFile(const std::string& path, int memfd) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char buffer[65536];
  bool good = true;
  for (ssize_t n; good && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      good = errno == EINTR;
      continue;
    }
    good = ::write(memfd, buffer, static_cast<std::size_t>(n)) == n;
  }
  // close() may change errno, and Open() hands this value on to its caller.
  const int error = errno;
  ::close(in);
  errno = error;
  return good;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() { dos::SetFileSystem(this); }

MemoryFileSystem::~MemoryFileSystem() {
  dos::SetFileSystem(nullptr);
  Clear();
}

// Brings different spellings of a path to one map entry: in /tmp, both "x/../A.SLD" and "A.SLD"
// give "/tmp/A.SLD". Normalising works on the text alone, so symbolic links are not resolved.
std::string MemoryFileSystem::Key(const char* path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  return p.lexically_normal().string();
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  const auto it = files_.find(Key(path.c_str()));
  if (it == files_.end()) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // pread takes its offset from here, so it does not matter that CopyHostFile() leaves the owned
  // descriptor at the end of the copy.
  off_t at = 0;
  for (ssize_t n; (n = ::pread(it->second, buffer, sizeof buffer, at)) > 0; at += n)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

std::map<std::string, long long> MemoryFileSystem::Files() const {
  std::map<std::string, long long> out;
  for (const auto& [path, fd] : files_) {
    struct stat st;
    out[path] = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  return out;
}

void MemoryFileSystem::Clear() {
  for (const auto& entry : files_) ::close(entry.second);
  files_.clear();
}

int MemoryFileSystem::Open(const char* path, int flags, mode_t mode) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  // Directories are read from the host (a flush of one after a rename);
  // nothing is written into them there.
  if (flags & O_DIRECTORY) {
    if (writes) {
      errno = EROFS;
      return -1;
    }
    return ::open(path, flags, mode);
  }
  const std::string key = Key(path);
  auto it = files_.find(key);
  if (it == files_.end()) {
    const bool on_host = HostExists(key);
    if (!writes && !(flags & O_CREAT)) return ::open(path, flags, mode);
    if (on_host && (flags & O_CREAT) && (flags & O_EXCL)) {
      errno = EEXIST;
      return -1;
    }
    if (!on_host && !(flags & O_CREAT)) {
      errno = ENOENT;
      return -1;
    }
    const int memfd = ::memfd_create(std::filesystem::path(key).filename().c_str(), MFD_CLOEXEC);
    if (memfd < 0) return -1;
    // Truncation makes the old bytes useless, so the copy is skipped then. The entry is added only
    // after a copy succeeds, which keeps a half-filled file out of the map.
    if (on_host && !(flags & O_TRUNC) && !CopyHostFile(key, memfd)) {
      const int error = errno;
      ::close(memfd);
      errno = error;
      return -1;
    }
    it = files_.emplace(key, memfd).first;
  } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  // Reopen() strips O_TRUNC, so a file already in memory is emptied here.
  if ((flags & O_TRUNC) && writes && ::ftruncate(it->second, 0) != 0) return -1;
  return Reopen(it->second, flags);
}

ssize_t MemoryFileSystem::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

// A memory file has no disk to reach, and a host directory is not written.
int MemoryFileSystem::Fsync(int) { return 0; }

int MemoryFileSystem::Close(int fd) { return ::close(fd); }

int MemoryFileSystem::Rename(const char* from, const char* to) {
  const auto it = files_.find(Key(from));
  if (it == files_.end()) {
    errno = HostExists(Key(from)) ? EROFS : ENOENT;
    return -1;
  }
  const int memfd = it->second;
  // Taken out before the target is looked up: renaming a file to its own name then finds no old
  // entry, and the memfd about to be stored again is not closed.
  files_.erase(it);
  const std::string target = Key(to);
  if (const auto old = files_.find(target); old != files_.end()) {
    ::close(old->second);
    files_.erase(old);
  }
  files_.emplace(target, memfd);
  return 0;
}

// Closes only the map's descriptor; those handed out earlier still reach the bytes until they are
// closed too.
int MemoryFileSystem::Unlink(const char* path) {
  const auto it = files_.find(Key(path));
  if (it == files_.end()) {
    errno = HostExists(Key(path)) ? EROFS : ENOENT;
    return -1;
  }
  ::close(it->second);
  files_.erase(it);
  return 0;
}

}  // namespace testsupport
