// Opening a port by its host name; printer output; writing a whole block.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/dosfs.h"
#include "platform/ports/internal.h"

namespace ports {

using namespace internal;

namespace {

OpenHook& Hook() {
  static OpenHook hook;
  return hook;
}

// substr() clamps its count, so a name shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A file standing for a port: created when missing, appended to, so that it
// collects every job. `no_follow` refuses a symbolic link planted at a name
// the program chose itself.
Status OpenFile(PortKind kind, const std::string& path, const std::string& label, bool no_follow,
                std::unique_ptr<Port>* port) {
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
  if (no_follow) flags |= O_NOFOLLOW;
  const int fd = open(path.c_str(), flags, 0666);
  // Only the text of ErrnoStatus() is kept: a failed open is kNoDevice here whatever code errno
  // would map to.
  if (fd < 0) return Status(Code::kNoDevice, ErrnoStatus(label, "open", errno).message());
  *port = MakeFdPort(kind, fd, label);
  return {};
}

}  // namespace

// Decides by the name first (the two URL forms, then any other "://"), and only then by what
// stat() finds at the path. What matches no special case ends as a plain descriptor port.
Status OpenHost(PortKind kind, std::string_view host_name, std::string_view label_text,
                std::unique_ptr<Port>* port) {
  // Dropping the old port first closes its device before the same one is opened again, and leaves
  // the caller without a port on every failure.
  port->reset();
  const std::string label(label_text);
  const std::string name(host_name);
  if (StartsWith(name, "rfc2217://")) {
    if (kind != PortKind::kSerial)
      return Fail(Code::kInvalid, label, "rfc2217:// names a serial server; a parallel port takes a printer "
                                         "device, socket://HOST:PORT or a file");
    return OpenRfc2217(label, std::string_view(name).substr(10), port);
  }
  if (StartsWith(name, "socket://")) {
    if (kind != PortKind::kParallel)
      return Fail(Code::kInvalid, label, "socket:// is raw printing; a serial port takes a tty device or "
                                         "rfc2217://HOST:PORT");
    int fd = -1;
    if (Status s = ConnectTcp(label, std::string_view(name).substr(9), kConnectTimeoutMs, &fd); !s.ok()) return s;
    *port = MakeSocketPort(fd, label);
    return {};
  }
  if (name.find("://") != std::string::npos)
    return Fail(Code::kInvalid, label, "unknown kind of port \"" + name + "\"");

  struct stat st {};
  // The /dev/ exception below keeps a missing /dev/lp0 an error; otherwise O_CREAT would put a
  // regular file among the devices.
  if (stat(name.c_str(), &st) != 0) {
    const int err = errno;
    // A missing device is an error; a missing file for a printer port is
    // made (its first job creates it).
    if (err == ENOENT && kind == PortKind::kParallel && !StartsWith(name, "/dev/"))
      return OpenFile(kind, name, label, false, port);
    return Status(Code::kNoDevice, ErrnoStatus(label, "open", err).message());
  }
  if (S_ISDIR(st.st_mode)) return Fail(Code::kNoDevice, label, "is a directory");
  if (S_ISREG(st.st_mode)) return OpenFile(kind, name, label, false, port);

  // Non-blocking: opening a tty must not wait for carrier, nor a FIFO for a
  // reader.
  const int mode = kind == PortKind::kSerial ? O_RDWR : O_WRONLY;
  // With O_WRONLY and O_NONBLOCK, a FIFO that has no reader fails with ENXIO and so ends as
  // kNoDevice.
  const int fd = open(name.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A tty opened read-write only; a printer port may be write-only.
    return Status(Code::kNoDevice, ErrnoStatus(label, "open", err).message());
  }
  if (kind == PortKind::kSerial && isatty(fd)) {
    *port = MakeTtyPort(fd, label);
    return {};
  }
  if (kind == PortKind::kParallel && isatty(fd)) {
    // A printer on a serial line standing for LPT: bytes unchanged, at the
    // speed the line has.
    termios t{};
    // If the settings cannot be read, the line is used as it stands rather than failing the open.
    if (tcgetattr(fd, &t) == 0) {
      cfmakeraw(&t);
      // CLOCAL makes the driver ignore the modem control lines, so a printer without carrier does
      // not hang the line up.
      t.c_cflag |= CLOCAL | CREAD;
      tcsetattr(fd, TCSANOW, &t);
    }
  } else if (kind == PortKind::kParallel && S_ISCHR(st.st_mode)) {
    int status = 0;
    // The ioctl tells printer drivers from other character devices such as /dev/null, which fall
    // through to the plain descriptor port. The name prefixes admit printer devices that do not
    // answer it.
    if (ioctl(fd, LPGETSTATUS, &status) == 0 || StartsWith(name, "/dev/usb/lp") || StartsWith(name, "/dev/lp")) {
      *port = MakeLpPort(fd, label);
      return {};
    }
  }
  *port = MakeFdPort(kind, fd, label);
  return {};
}

Status Open(PortId id, std::unique_ptr<Port>* port) {
  port->reset();
  if (id.number < 1 || id.number > (id.kind == PortKind::kSerial ? 4 : 2))
    return Fail(Code::kInvalid, "port", "no port " + PortName(id));
  // The hook sees only port numbers that passed the range test, and it runs before the environment
  // is consulted.
  if (Hook()) return Hook()(id, port);
  const std::string host = HostName(id);
  return OpenHost(id.kind, host, PortName(id) + " (" + host + ")", port);
}

Status OpenPrinterOutput(std::string_view name, std::unique_ptr<Port>* port) {
  port->reset();
  // A name such as "LPT3" is no port to ParsePortName() and is therefore opened as a file below.
  if (std::optional<PortId> id = ParsePortName(name)) return Open(*id, port);
  if (name.empty()) return Fail(Code::kInvalid, "printer", "no port or file named");
  return OpenFile(PortKind::kParallel, dos::HostPath(name), std::string(name), true, port);
}

// Each round reads the flow-control bytes, writes what the port takes, and waits only when nothing
// was taken. Empty data succeeds without touching the port.
Status WriteAll(Port& port, std::span<const std::uint8_t> data, int stall_timeout_ms) {
  constexpr std::uint8_t kXon = 17, kXoff = 19;
  const bool serial = port.kind() == PortKind::kSerial;
  bool held = false;
  // The limit applies to a stall, not to the whole transfer: every accepted byte restarts it.
  std::int64_t last_progress = NowUs();
  std::size_t done = 0;
  while (done < data.size()) {
    if (serial) {
      std::uint8_t in[256];
      std::size_t got = 0;
      // Reading goes on until a short read, so the newest XON or XOFF decides before anything is
      // written: XOFF followed by XON leaves output running. Other received bytes are dropped.
      do {
        if (Status s = port.Read(in, &got); !s.ok()) return s;
        for (std::size_t i = 0; i < got; ++i) {
          if (in[i] == kXoff) held = true;
          if (in[i] == kXon) held = false;
        }
      } while (got == sizeof in);
    }
    std::size_t n = 0;
    if (!held) {
      if (Status s = port.Write(data.subspan(done), &n); !s.ok()) return s;
    }
    if (n > 0) {
      done += n;
      last_progress = NowUs();
      continue;
    }
    // Widened to 64 bits before the multiplication, which could overflow an int for long timeouts.
    const std::int64_t left_us = last_progress + std::int64_t{stall_timeout_ms} * 1000 - NowUs();
    if (left_us <= 0)
      return Fail(Code::kTimeout, port.label(),
                  held ? "held by XOFF for " + std::to_string(stall_timeout_ms / 1000) + " s"
                       : "took no byte for " + std::to_string(stall_timeout_ms / 1000) + " s");
    unsigned ready = 0;
    // While held, writability is not asked for: a line with room would end the wait at once and
    // the loop would spin until XON. Rounding up turns 1 us left into a 1 ms wait instead of a
    // mere poll.
    if (Status s = port.Wait(!held, static_cast<int>((left_us + 999) / 1000), &ready); !s.ok()) return s;
  }
  return {};
}

void SetOpenHook(OpenHook hook) { Hook() = std::move(hook); }

}  // namespace ports
