// Runs a built program as a user would and captures what it shows.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::filesystem::path cwd;             // default: current directory
  std::string input;                     // fed on standard input (a pipe, not a terminal)
  std::map<std::string, std::string> env;  // added to the environment
  int timeout_s = 60;
};

RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

// A fresh empty directory under the test temp dir, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An exclusive lock beside a test directory of fixed name (one whose path
// shows on a golden screen): runs of the same test from other builds or
// checkouts take turns with the directory instead of removing it under each
// other. Released by the destructor.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::filesystem::path& dir);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

std::string ReadText(const std::filesystem::path& p);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes);

// Paths of the built programs and of ../shared/corpus (empty when absent),
// passed in by the build as compile definitions.
std::string LantbxPath();
std::string QuilrnPath();
std::filesystem::path CorpusDir();

}  // namespace testsupport
