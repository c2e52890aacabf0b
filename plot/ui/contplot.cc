#include "plot/ui/contplot.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/mainmenu.h"
#include "plot/ui/sendplot.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

constexpr int kSetupHelp = 45;
constexpr int kPathHelp = 44;
constexpr int kPauseHelp = 46;
constexpr int kAbortHelp = 47;
constexpr int kWatchHelp = 48;
constexpr char kWaiting[] = "Continuous Plot Mode... Waiting for plots... ESC for main menu";
constexpr char kRenamedExtension[] = ".$$$";

// A file nobody is seen writing counts as complete once it has not changed
// for this long.
constexpr std::int64_t kQuietNs = 2'000'000'000;
// How long one round sleeps before it looks at the keyboard again.
constexpr int kRoundMs = 55;
// Without news from the watch, the directory is read again this often.
constexpr std::int64_t kRescanNs = 2'000'000'000;
// Without inotify, the directory is read this often.
constexpr int kPollMs = 250;

int Text_attr(int colour) { return cxl::Attr(colour, 0); }

std::int64_t Wall_ns() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t Monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Y or N in either case, echoed as the capital; other keys sound the bell.
bool Yes_or_no() {
  for (;;) {
    const int ch = cxl::getxch() & 0xFF;
    if (ch == 'y' || ch == 'Y' || ch == 'n' || ch == 'N') {
      const bool yes = ch == 'y' || ch == 'Y';
      cxl::wputc(yes ? 'Y' : 'N');
      return yes;
    }
    dospc::Machine().Beep();
  }
}

bool Ask(int row, std::string_view prompt, int help) {
  whelpcat(help);
  cxl::wprints(row, 5, Text_attr(Settings().NormalTextColor()), prompt);
  cxl::wgotoxy(row, 5 + static_cast<int>(prompt.size()));
  return Yes_or_no();
}

struct Setup {
  bool go = false;
  bool pause_before = false;
  bool pause_after = false;
  std::string path;
};

Setup Setup_dialogue() {
  const Settings s;
  const int text = Text_attr(s.NormalTextColor());
  Setup setup;
  if (!cxl::wopen(5, 10, 15, 70, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()), text)) return setup;
  cxl::wtitle(" Continuous Plotting Setup ", cxl::TCENTER, Text_attr(s.BoldTextColor()));
  cxl::showcur();
  auto done = [&](bool go) {
    cxl::wclose();
    cxl::hidecur();
    setup.go = go;
    return setup;
  };

  whelpcat(kSetupHelp);
  std::string path = quil.DefaultDir.empty() ? dos::OwnDirectory() : quil.DefaultDir;
  whelpcat(kPathHelp);
  const std::string prompt = "Search Path [" + Short_Path(path, 20) + "]? ";
  cxl::wprints(1, 5, text, prompt);
  cxl::wgotoxy(1, 5 + static_cast<int>(prompt.size()));
  std::string entry;
  if (cxl::wgetns(entry, 120) == 0 && !entry.empty()) path = DriveAndPath(Default_directory(entry));
  quil.DefaultDir = path;
  setup.path = path;

  if (s.ContinuousDelete()) {
    cxl::wcenters(3, Text_attr(s.ErrorTextColor()), "Warning! ");
    cxl::wcenters(4, text, "In this mode, all files in " + Short_Path(path, 40));
    cxl::wcenters(5, text, "will be deleted after plotting!!!  Yes, deleted!");
    if (!Ask(7, "Do you wish to continue [Y/N]? ", kSetupHelp)) return done(false);
  }
  cxl::wclear();
  setup.pause_before = Ask(1, "Do you wish to pause BEFORE each plot [Y/N]? ", kPauseHelp);
  setup.pause_after = Ask(3, "Do you wish to pause AFTER each plot [Y/N]? ", kPauseHelp);
  cxl::wprints(5, 5, text, "Last chance....  ");
  if (Ask(7, "Want to abort [Y/N]? ", kAbortHelp)) return done(false);
  return done(true);
}

// Renames without replacing: DOS refused to rename onto an existing name.
bool Rename_no_replace(const std::string& from, const std::string& to) {
  const std::string a = dos::HostPath(from);
  const std::string b = dos::HostPath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a second link, then the old name goes.
  if (::link(a.c_str(), b.c_str()) != 0) return false;
  return ::unlink(a.c_str()) == 0;
}

// The watch loop's keyboard: Esc ends it, other keys are dropped.
bool Esc_pressed() {
  dospc::PC& pc = dospc::Machine();
  if (!pc.KeyWaiting()) return false;
  const std::uint16_t key = pc.ReadKey();
  if (key == dospc::kKeyF1) help_handler();
  return key == dospc::kKeyEsc;
}

}  // namespace

DirectoryWatch::DirectoryWatch(const std::string& host_directory) : directory_(host_directory) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  const std::uint32_t mask =
      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;
  if (::inotify_add_watch(fd_, host_directory.c_str(), mask) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DirectoryWatch::~DirectoryWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void DirectoryWatch::Read_events() {
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      struct inotify_event ev;
      std::memcpy(&ev, buffer + at, sizeof ev);
      const std::string name = ev.len ? std::string(buffer + at + sizeof ev) : std::string();
      at += static_cast<ssize_t>(sizeof ev + ev.len);
      if (ev.mask & IN_Q_OVERFLOW) {
        // Events were lost: judge every file by its modification time again.
        seen_.clear();
        continue;
      }
      if (name.empty()) continue;
      if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) {
        seen_.erase(name);
      } else if (ev.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
        seen_[name] = Seen::kClosed;
      } else if (ev.mask & IN_MODIFY) {
        seen_[name] = Seen::kWriting;
      } else if (ev.mask & IN_CREATE) {
        // A new file is being written until its writer closes it; a second
        // link to an existing file or a symbolic link is not.
        struct stat st;
        const std::string host = directory_ + name;
        if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) seen_[name] = Seen::kWriting;
      }
    }
  }
}

bool DirectoryWatch::Wait(int timeout_ms) {
  if (fd_ < 0) {
    ::poll(nullptr, 0, timeout_ms);
    return true;
  }
  struct pollfd p = {fd_, POLLIN, 0};
  const int r = ::poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  Read_events();
  return true;
}

DirectoryWatch::Seen DirectoryWatch::State(const std::string& host_name) const {
  const auto it = seen_.find(host_name);
  return it == seen_.end() ? Seen::kNothing : it->second;
}

Readiness File_readiness(const std::string& host_path, DirectoryWatch::Seen seen, std::int64_t now_ns,
                         std::int64_t* ready_at_ns) {
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Readiness::kSkip;
  // Read-only files stay where they are, also for a user whom the mode bits
  // do not stop.
  if (::access(host_path.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return Readiness::kSkip;
  if (seen == DirectoryWatch::Seen::kWriting) return Readiness::kBusy;
  if (seen == DirectoryWatch::Seen::kClosed) return Readiness::kReady;
  const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  if (now_ns - mtime >= kQuietNs) return Readiness::kReady;
  if (ready_at_ns) *ready_at_ns = mtime + kQuietNs;
  return Readiness::kBusy;
}

void Continuous_plotting() {
  const Setup setup = Setup_dialogue();
  if (!setup.go) return;
  whelpcat(kWatchHelp);
  const Settings s;
  const std::string pattern = setup.path + "*.*";
  const std::string directory = DriveAndPath(pattern);
  std::string host_directory = dos::HostPath(directory);
  if (!host_directory.empty() && host_directory.back() != '/') host_directory += '/';
  DirectoryWatch watch(host_directory);

  bool quit = false;
  bool stop = false;
  bool show_waiting = true;
  bool scan = true;  // the directory may hold something to send
  std::int64_t last_scan = 0;
  std::int64_t next_ready = std::numeric_limits<std::int64_t>::max();
  while (!quit && !stop) {
    if (Esc_pressed()) {
      quit = true;
      continue;
    }
    if (show_waiting) {
      StatusMsg(kWaiting);
      show_waiting = false;
    }
    const std::int64_t now = Monotonic_ns();
    const std::int64_t wall = Wall_ns();
    if (!scan && wall < next_ready && now - last_scan < kRescanNs) {
      // Nothing new: sleep on the directory for a round.
      scan = watch.Wait(watch.active() ? kRoundMs : kPollMs);
      continue;
    }
    scan = false;
    last_scan = now;
    next_ready = std::numeric_limits<std::int64_t>::max();
    if (!dos::IsDirectory(directory)) {
      Error_box(24, directory);
      stop = true;
      break;
    }
    for (const dos::DirEntry& entry : dos::FindFiles(pattern)) {
      if (stop || quit) break;
      if (entry.is_directory) continue;
      if (ExtensionOnly(entry.name).rfind(".$", 0) == 0) continue;
      const std::string full = directory + entry.host_name;
      std::int64_t ready_at = std::numeric_limits<std::int64_t>::max();
      const Readiness r = File_readiness(host_directory + entry.host_name, watch.State(entry.host_name), Wall_ns(),
                                         &ready_at);
      if (r == Readiness::kSkip) continue;
      if (r == Readiness::kBusy) {
        if (ready_at < next_ready) next_ready = ready_at;
        continue;
      }
      quil.SelectedPlot = PathAndName(full);
      StatusMsg("");
      if (!Plot_file(full, setup.pause_before, setup.pause_after)) {
        stop = true;
        break;
      }
      // A file written to while it was being sent is another plot: it
      // stays, and goes out again once complete.
      if (dos::Exists(full) && !Is_file_sent(full, Last_plot_sent())) {
        show_waiting = true;
        scan = true;
        continue;
      }
      if (s.ContinuousDelete()) {
        if (!dos::Remove(full)) {
          Error_box(10, full);
          stop = true;
          break;
        }
      } else if (!Rename_no_replace(full, Makefname(full, kRenamedExtension))) {
        Error_box(26, full);
        stop = true;
        break;
      }
      show_waiting = true;
      // Look again before sleeping: more may have come meanwhile.
      scan = true;
    }
  }
  StatusMsg("");
}

}  // namespace plot
