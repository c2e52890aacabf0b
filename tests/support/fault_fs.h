// A dos::FileSystem for tests that forwards every call to the host and fails
// the n-th open, write, fsync or rename, once or from then on, with a chosen
// errno: a full disk, an I/O error or a refused permission wherever a test
// wants one, as root too.
#pragma once

#include <string>

#include "platform/dos/filesystem.h"

namespace testsupport {

class FaultFileSystem : public dos::FileSystem {
 public:
  enum class Call { kOpen, kWrite, kFsync, kRename };

  // Installs itself; the destructor puts the host's calls back.
  FaultFileSystem();
  ~FaultFileSystem() override;
  FaultFileSystem(const FaultFileSystem&) = delete;
  FaultFileSystem& operator=(const FaultFileSystem&) = delete;

  // Fails call number `n` (from 1) of `kind` counted from now with `error`,
  // and with `persist` every later one of that kind too. Counts restart.
  void FailAt(Call kind, int n, int error, bool persist = false);
  // Counts only, fails nothing.
  void Reset();

  int calls(Call kind) const { return calls_[static_cast<int>(kind)]; }
  // Whether a call was failed; the host path of the first (for a descriptor,
  // the file it is open on) and whether it was a directory.
  bool fired() const { return fired_; }
  const std::string& failed_path() const { return failed_path_; }
  bool failed_directory() const { return failed_directory_; }

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;

 private:
  // True when this call of `kind` is to fail; records path() then.
  template <typename PathFn>
  bool Fails(Call kind, PathFn path);
  static std::string PathOf(int fd);

  dos::FileSystem& host_;
  int calls_[4] = {};
  Call kind_ = Call::kOpen;
  int at_ = 0;  // 0: none
  int error_ = 0;
  bool persist_ = false;
  bool fired_ = false;
  std::string failed_path_;
  bool failed_directory_ = false;
};

}  // namespace testsupport
