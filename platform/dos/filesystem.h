// The host calls under the DOS file view that create or change files.
//
// dosfs makes every open, rename and unlink, and every write, fsync and close
// of a file it writes, through the installed FileSystem, so a test can fail
// any one of them (a full disk, an I/O error, a refused permission) without
// a real fault. Descriptors are the host's: an implementation decides whether
// a call succeeds and leaves the work to the host, and dosfs reads, seeks,
// stats and duplicates descriptors directly. Read-only lookups (stat,
// directory listings) are not behind the seam: nothing needs them to fail.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace dos {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // As the POSIX calls: -1 with errno set on failure.
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The host's own calls.
FileSystem& HostFileSystem();
// The FileSystem dosfs uses: HostFileSystem() unless a test installed another.
FileSystem& CurrentFileSystem();
// Installs `fs` (nullptr: the host's again) for the whole process; streams
// already open make their further calls through it. REQUIRES: `fs` stays
// alive until it is replaced.
void SetFileSystem(FileSystem* fs);

}  // namespace dos
