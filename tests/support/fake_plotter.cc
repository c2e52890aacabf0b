#include "tests/support/fake_plotter.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/run.h"

namespace testsupport {

FakePlotter::FakePlotter(const std::filesystem::path& dir, const std::string& script,
                         const std::vector<std::string>& extra)
    : record_(dir / "plotter.bin"), report_(dir / "plotter.json") {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args = {"/usr/bin/python3", FAKE_PLOTTER_PY, "--record", record_.string(),
                                   "--report", report_.string(), "--script", script};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  // "PORT <n>\n", within a few seconds.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c[64];
    const ssize_t n = read(out[0], c, sizeof c);
    if (n <= 0) break;
    line.append(c, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (line.rfind("PORT ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
}

FakePlotter::~FakePlotter() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string FakePlotter::url() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }

int FakePlotter::Finish(int timeout_s) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::uint8_t> FakePlotter::Received() const {
  auto bytes = ReadBytes(record_);
  return {bytes.begin(), bytes.end()};
}

std::string FakePlotter::Report() const { return ReadText(report_); }

namespace {

std::size_t ValueAt(const std::string& json, const std::string& key, int n) {
  const std::string quoted = "\"" + key + "\":";
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = json.find(quoted, i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return at;
  }
  at += quoted.size();
  while (at < json.size() && json[at] == ' ') ++at;
  return at;
}

}  // namespace

long long JsonNumber(const std::string& json, const std::string& key, int n) {
  const std::size_t at = ValueAt(json, key, n);
  if (at == std::string::npos || at >= json.size()) return -1;
  if (json[at] == '[') {
    const std::size_t first = json.find_first_not_of("[ \n", at);
    if (first == std::string::npos || json[first] == ']') return -1;
    return std::atoll(json.c_str() + first);
  }
  if (json.compare(at, 4, "true") == 0) return 1;
  if (json.compare(at, 5, "false") == 0) return 0;
  return std::atoll(json.c_str() + at);
}

std::string JsonString(const std::string& json, const std::string& key, int n) {
  const std::size_t at = ValueAt(json, key, n);
  if (at == std::string::npos || at >= json.size() || json[at] != '"') return {};
  const std::size_t end = json.find('"', at + 1);
  return json.substr(at + 1, end - at - 1);
}

}  // namespace testsupport
