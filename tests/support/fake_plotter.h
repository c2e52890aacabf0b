// Starts tests/support/fake_plotter.py (an RFC 2217 plotter) for a test and
// reads back what it received and reported.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class FakePlotter {
 public:
  // `script` and `extra` as fake_plotter.py takes them (--script, and more
  // options such as "--pace" or "--connections", "2"). Files go to `dir`.
  FakePlotter(const std::filesystem::path& dir, const std::string& script = "",
              const std::vector<std::string>& extra = {});
  ~FakePlotter();  // kills a plotter still running
  FakePlotter(const FakePlotter&) = delete;
  FakePlotter& operator=(const FakePlotter&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // "rfc2217://127.0.0.1:PORT"
  std::string url() const;
  // Waits (at most timeout_s) for the plotter to end; its exit status, or -1
  // when it had to be killed.
  int Finish(int timeout_s = 10);

  std::vector<std::uint8_t> Received() const;
  // The JSON report (after Finish()).
  std::string Report() const;

 private:
  std::filesystem::path record_, report_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// The number after "key": in a JSON text, at its n-th occurrence (from 0);
// -1 when absent. Strings are returned without quotes by JsonString.
long long JsonNumber(const std::string& json, const std::string& key, int n = 0);
std::string JsonString(const std::string& json, const std::string& key, int n = 0);

}  // namespace testsupport
