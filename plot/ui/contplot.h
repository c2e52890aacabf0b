// Continuous plotting: watches the default directory and sends every plot
// file that arrives there, then deletes it or renames it to ".$$$".
//
// A file is sent only once nothing writes it any more: its writer closed it
// (inotify's close-after-write or a rename into the directory), or, for a
// file the watch has not seen written, its modification time is at least
// two seconds old. Afterwards exactly the file that was sent is deleted or
// renamed; one that changed meanwhile stays for the next round.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plot {

// Runs until the user presses Esc or a transfer fails.
void Continuous_plotting();

// What the directory's watch has seen happen to its files (inotify where
// the host has it; elsewhere nothing, and the watch only sleeps).
class DirectoryWatch {
 public:
  enum class Seen { kNothing, kWriting, kClosed };

  explicit DirectoryWatch(const std::string& host_directory);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  bool active() const { return fd_ >= 0; }
  // Sleeps until something happens in the directory or timeout_ms pass;
  // true when something happened (always true without inotify, after the
  // sleep, so that the caller looks again).
  bool Wait(int timeout_ms);
  Seen State(const std::string& host_name) const;

 private:
  void Read_events();

  std::string directory_;
  int fd_ = -1;
  std::map<std::string, Seen> seen_;
};

// Whether a file of the watched directory may be sent now: not written by
// anyone (as above). `now_ns` is the wall clock.
enum class Readiness { kReady, kBusy, kSkip };
Readiness File_readiness(const std::string& host_path, DirectoryWatch::Seen seen, std::int64_t now_ns,
                         std::int64_t* ready_at_ns);

}  // namespace plot
