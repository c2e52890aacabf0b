#include "tests/support/fault_fs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace testsupport {

FaultFileSystem::FaultFileSystem() : host_(dos::HostFileSystem()) { dos::SetFileSystem(this); }

FaultFileSystem::~FaultFileSystem() { dos::SetFileSystem(nullptr); }

void FaultFileSystem::FailAt(Call kind, int n, int error, bool persist) {
  Reset();
  kind_ = kind;
  at_ = n;
  error_ = error;
  persist_ = persist;
}

void FaultFileSystem::Reset() {
  for (int& c : calls_) c = 0;
  at_ = 0;
  fired_ = false;
  failed_path_.clear();
  failed_directory_ = false;
}

template <typename PathFn>
bool FaultFileSystem::Fails(Call kind, PathFn path) {
  const int n = ++calls_[static_cast<int>(kind)];
  if (at_ == 0 || kind != kind_ || n < at_ || (n > at_ && !persist_)) return false;
  if (!fired_) {
    fired_ = true;
    failed_path_ = path();
    struct stat st;
    failed_directory_ = ::stat(failed_path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  errno = error_;
  return true;
}

std::string FaultFileSystem::PathOf(int fd) {
  char buf[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

int FaultFileSystem::Open(const char* path, int flags, mode_t mode) {
  if (Fails(Call::kOpen, [&] { return std::string(path); })) return -1;
  return host_.Open(path, flags, mode);
}

ssize_t FaultFileSystem::Write(int fd, const void* data, std::size_t size) {
  if (Fails(Call::kWrite, [&] { return PathOf(fd); })) return -1;
  return host_.Write(fd, data, size);
}

int FaultFileSystem::Fsync(int fd) {
  if (Fails(Call::kFsync, [&] { return PathOf(fd); })) return -1;
  return host_.Fsync(fd);
}

int FaultFileSystem::Close(int fd) { return host_.Close(fd); }

int FaultFileSystem::Rename(const char* from, const char* to) {
  if (Fails(Call::kRename, [&] { return std::string(from); })) return -1;
  return host_.Rename(from, to);
}

int FaultFileSystem::Unlink(const char* path) { return host_.Unlink(path); }

}  // namespace testsupport
