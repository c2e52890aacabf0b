// A dos::FileSystem that keeps every file written through it in memory, for
// fuzz targets and tests that must leave the disk alone.
//
// A file it makes is a memfd (an anonymous file in RAM), so dosfs reads,
// seeks, stats and duplicates its descriptors as any other; each open is a
// fresh open of that file (its /proc/self/fd link), with an offset of its
// own. The host's files are a read-only layer below: a read-only open of a
// name the memory does not hold reads the host's file, a writing open of one
// copies it into memory first (unless it truncates), and renaming or
// removing one fails with EROFS. Directories are not modelled: a file may be
// made under any name.
//
// Lookups outside the seam (dos::Exists, directory listings, the case-blind
// spelling of names) see the host alone: a name that exists only in memory
// is absent to them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/dos/filesystem.h"

namespace testsupport {

class MemoryFileSystem : public dos::FileSystem {
 public:
  // Installs itself; the destructor puts the host's calls back and drops the
  // files.
  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // The bytes of the memory file at host path `path` (relative to the
  // current directory, or absolute); nullopt when there is none.
  std::optional<std::string> Contents(const std::string& path) const;
  // The memory files' absolute paths with their sizes.
  std::map<std::string, long long> Files() const;
  // Drops every memory file. Descriptors still open keep theirs.
  void Clear();

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;

 private:
  static std::string Key(const char* path);

  std::map<std::string, int> files_;  // absolute path -> memfd, owned
};

}  // namespace testsupport
