// Replays saved inputs through a fuzz target's LLVMFuzzerTestOneInput, so
// the targets build with any compiler and run as tests: every file named on
// the command line, and every regular file of every folder named, in name
// order. Each input gets a buffer of exactly its size, so that a sanitizer
// build sees an overrun, and an alarm, so that an endless loop fails instead
// of hanging the test run. The inputs run in a scratch directory that is
// also the temporary directory, which must be empty afterwards: a target
// writes its files in memory (tests/support/memory_fs.h), never on disk.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace {

constexpr unsigned kTimeoutSeconds = 10;  // as the fuzzing stage's -timeout
char current_input[4096];

void On_alarm(int) {
  static const char kText[] = "Error: input runs longer than the time limit: ";
  ssize_t ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  ignored = ::write(STDERR_FILENO, current_input, std::strlen(current_input));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  std::abort();
}

bool Collect(const std::filesystem::path& arg, std::vector<std::filesystem::path>& inputs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(arg, ec)) {
    inputs.push_back(arg);
    return true;
  }
  if (!fs::is_directory(arg, ec)) return false;
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(arg, ec))
    if (e.is_regular_file(ec)) found.push_back(e.path());
  if (ec) return false;
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

// A new empty directory in the temporary one, made the current and the
// temporary directory; empty on failure.
std::filesystem::path Enter_scratch() {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string name = (fs::temp_directory_path(ec) / "fuzz-replay.XXXXXX").string();
  if (ec || !::mkdtemp(name.data())) return {};
  if (::setenv("TMPDIR", name.c_str(), 1) != 0 || ::chdir(name.c_str()) != 0) return {};
  return name;
}

bool Replay(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  const size_t size = bytes.size();
  std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
  if (size > 0) std::memcpy(data.get(), bytes.data(), size);
  std::snprintf(current_input, sizeof current_input, "%s", path.c_str());
  ::alarm(kTimeoutSeconds);
  LLVMFuzzerTestOneInput(data.get(), size);
  ::alarm(0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!Collect(std::filesystem::absolute(argv[i], ec), inputs)) {
      std::fprintf(stderr, "Error: cannot read %s\n", argv[i]);
      return 1;
    }
  }
  // A test that replays nothing proves nothing: a wrong folder must fail.
  if (inputs.empty()) {
    std::fprintf(stderr, "Error: no inputs to replay\n");
    return 1;
  }
  const std::filesystem::path scratch = Enter_scratch();
  if (scratch.empty()) {
    std::fprintf(stderr, "Error: cannot make a scratch directory\n");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = On_alarm;
  ::sigaction(SIGALRM, &action, nullptr);
  for (const std::filesystem::path& path : inputs) {
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    if (!Replay(path)) {
      std::fprintf(stderr, "Error: cannot read %s\n", path.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::vector<std::string> written;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(scratch, ec))
    written.push_back(e.path().filename().string());
  std::filesystem::current_path(scratch.parent_path(), ec);
  std::filesystem::remove_all(scratch, ec);
  if (!written.empty()) {
    std::fprintf(stderr, "Error: the target wrote on disk: %s\n", written.front().c_str());
    return 1;
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
