#include "plot/ui/sendplot.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/core/filenames.h"
#include "common/windows/whelp.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/pc/keycodes.h"
#include "platform/pc/pc.h"
#include "platform/ports/ports.h"
#include "plot/ui/errorbox.h"
#include "plot/ui/plotlink.h"
#include "plot/core/settings.h"

namespace plot {
namespace {

constexpr int kSendingHelp = 43;
constexpr int kAbortHelp = 83;
constexpr int kDoneHelp = 84;
constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr int kBarCells = 20;
// The mouse support level the program runs with.
constexpr int kMouseSupport = cxl::MS_CURS | cxl::MS_CLICK;

int Text_attr(int colour) { return cxl::Attr(colour, 0); }

// The open port of the plotter. It stays open from the first file of a plot
// to its last, so that a network plotter takes header, plot and trailer as
// one job.
struct Session {
  std::unique_ptr<ports::Port> port;
  int users = 0;  // Plot_file holds it open across its files
};
Session& Link_session() {
  static Session session;
  return session;
}

SentFile last_plot;

SentFile Identity(const struct stat& st) {
  SentFile f;
  f.valid = true;
  f.device = st.st_dev;
  f.inode = st.st_ino;
  f.size = static_cast<std::int64_t>(st.st_size);
  f.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

SentFile Identity_of_open(std::FILE* f) {
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0) return {};
  return Identity(st);
}

std::optional<ports::PortId> Plotter_port_id(const Settings& s) { return ports::CommPortId(s.CommPort()); }

// The error box shows one line of 76 characters: a long text keeps its
// start (the port) and its end (the fault).
std::string Fit_error(int code, std::string text) {
  constexpr std::size_t kLine = 76;
  const std::size_t prefix = std::string_view(Error_entry(code).prefix).size();
  const std::size_t room = kLine > prefix + 3 ? kLine - prefix : 3;
  if (text.size() <= room) return text;
  const std::size_t tail = (room - 3) / 2;
  return text.substr(0, room - 3 - tail) + "..." + text.substr(text.size() - tail);
}

// Port faults: error 25 on a parallel port, the timeout message on a serial
// one, each followed by what the port layer says.
void Port_error(bool parallel, const ports::Status& status) {
  if (parallel)
    Error_box(25, Fit_error(25, status.message()));
  else
    Error_box(7, Fit_error(7, " " + status.message()));
}

// Opens and programs the port of the settings unless a session has it open.
bool Port_setup(const Settings& s, bool* parallel) {
  const std::optional<ports::PortId> id = Plotter_port_id(s);
  *parallel = id && id->kind == ports::PortKind::kParallel;
  if (!id) {
    Port_error(false, ports::Status(ports::Code::kInvalid,
                                    "Plotter Communications Port " + std::to_string(s.CommPort()) + " does not exist"));
    return false;
  }
  Session& session = Link_session();
  if (!session.port) {
    ports::Status st = ports::Open(*id, &session.port);
    if (!st.ok()) {
      session.port.reset();
      Port_error(*parallel, st);
      return false;
    }
  }
  if (!*parallel) {
    ports::LineSettings line;
    line.baud_rate = s.BaudRate();
    line.data_bits = s.DataBits();
    line.parity = s.Parity();
    line.stop_bits = s.StopBits();
    const ports::Status st = session.port->SetLine(line);
    if (!st.ok()) {
      session.port.reset();
      Port_error(false, st);
      return false;
    }
  }
  return true;
}

// The end of one transfer: a port that failed or was abandoned is closed at
// once; otherwise it stays open while Plot_file holds the session.
void Port_shutdown(bool keep) {
  Session& session = Link_session();
  if (!keep) session.port.reset();
}

// Ends the session gracefully (everything delivered, replies read).
ports::Status Close_session() {
  Session& session = Link_session();
  ports::Status st;
  if (session.port) st = session.port->Close();
  session.port.reset();
  return st;
}

// Between steps of a transfer and while the plotter holds: F1 shows help,
// Esc aborts, other keys are dropped. A glance, as a busy loop's: keys meant
// for the next prompt stay queued (a scripted run), and a plotter that
// never lets go ends in the timeout.
bool Abort_key() {
  dospc::PC& pc = dospc::Machine();
  if (!pc.BusyKeyWaiting()) return false;
  const std::uint16_t key = pc.ReadKey();
  if (key == dospc::kKeyF1) help_handler();
  return key == dospc::kKeyEsc;
}

cxl::WHandle Status_window(const Settings& s, int srow, int erow, std::string_view title) {
  const cxl::WHandle w = cxl::wopen(srow, 15, erow, 65, cxl::BT_SINGLE, Text_attr(s.MenuGraphicsColor()),
                                    Text_attr(s.NormalTextColor()));
  if (w) cxl::wtitle(title, cxl::TCENTER, Text_attr(s.BoldTextColor()));
  return w;
}

void Close_window(cxl::WHandle w) {
  if (w && cxl::wisopen(w)) {
    cxl::wactiv(w);
    cxl::wclose();
  }
}

void Restore(cxl::WHandle remembered) {
  if (remembered && cxl::wisopen(remembered)) cxl::wactiv(remembered);
  cxl::mssupport(kMouseSupport);
}

// The progress bar: a cell fills each time the percentage passes another 5.
class ProgressBar {
 public:
  ProgressBar(cxl::WHandle window, std::int64_t length, int attr) : window_(window), length_(length), attr_(attr) {}
  void Add(std::size_t bytes) {
    sent_ += static_cast<std::int64_t>(bytes);
    if (length_ <= 0) return;
    const std::int64_t percent = sent_ * 100 / length_;
    while (percent > bar_) {
      bar_ += 5;
      if (window_ && cxl::wisopen(window_)) {
        if (cxl::whandle() != window_) cxl::wactiv(window_);
        cxl::wprintc(3, bar_ / 5 + 18, attr_, kFullBlock);
      }
    }
  }

 private:
  cxl::WHandle window_;
  std::int64_t length_;
  int attr_;
  std::int64_t sent_ = 0;
  int bar_ = 5;
};

SentFile last_transfer;

}  // namespace

const SentFile& Last_plot_sent() { return last_plot; }

bool Is_file_sent(std::string_view path, const SentFile& sent) {
  if (!sent.valid) return false;
  struct stat st;
  if (::stat(dos::HostPath(path).c_str(), &st) != 0) return false;
  const SentFile now = Identity(st);
  return now.device == sent.device && now.inode == sent.inode && now.size == sent.size &&
         now.mtime_ns == sent.mtime_ns;
}

void Remove_plotter_handlers() {
  Session& session = Link_session();
  session.port.reset();
}

int Send_file(std::string_view path_view, bool ask, bool report) {
  const std::string path(path_view);
  const Settings s;
  const int text = Text_attr(s.NormalTextColor());
  const int bold = Text_attr(s.BoldTextColor());
  const cxl::WHandle remembered = cxl::whandle();
  cxl::mssupport(0);
  last_transfer = {};

  dos::File file = dos::Open(path, "rb");
  if (!file) {
    Error_box(0, Short_Name(path, 40));
    Restore(remembered);
    return 0;
  }
  const long long length = dos::FileLength(file.get());

  if (ask) {
    const cxl::WHandle ready = Status_window(s, 10, 13, " Status ");
    cxl::wcenters(0, text, "Ready to send " + Short_Name(path, 30));
    cxl::wcenters(1, bold, ">>> Any key to start or ESC to abort <<<");
    const std::uint16_t key = cxl::getxch();
    Close_window(ready);
    if (key == dospc::kKeyEsc) {
      file.reset();
      Restore(remembered);
      return 0;
    }
  }

  whelpcat(kSendingHelp);
  const cxl::WHandle progress = Status_window(s, 9, 15, "Sending: " + Short_Name(path, 30));
  cxl::wcenters(1, text, ">>> Press Esc to abort sending file <<<");
  cxl::wprints(3, 10, text, "Progress: " + std::string(kBarCells, static_cast<char>(kLightShade)));

  // Ends a transfer that did not complete.
  auto fail = [&](bool keep_port) {
    file.reset();
    Close_window(progress);
    Port_shutdown(keep_port && Link_session().users > 0);
    Restore(remembered);
    return 0;
  };

  bool parallel = false;
  if (!Port_setup(s, &parallel)) return fail(false);

  LinkOptions options;
  options.parallel = parallel;
  options.handshake = static_cast<Handshake>(s.Protocol() >= 0 && s.Protocol() <= 4 ? s.Protocol() : 0);
  options.xon = static_cast<std::uint8_t>(s.XonChar());
  options.xoff = static_cast<std::uint8_t>(s.XoffChar());
  options.timeout_ticks = Timeout_ticks(s.PlotterTimeout());
  PlotterLink link(*Link_session().port, options, Plotter_receive_state());
  ProgressBar bar(progress, length, text);

  // Reports how the transfer ended; true when it went on to the end.
  auto reported = [&](LinkResult result) {
    switch (result) {
      case LinkResult::kSent: return true;
      case LinkResult::kAborted:
        Close_window(progress);
        whelpcat(kAbortHelp);
        break;
      case LinkResult::kTimedOut: Error_box(7); break;
      case LinkResult::kPaperOut: Error_box(25, "Paper Out"); break;
      case LinkResult::kPrinterTimeOut: Error_box(25, "Time Out"); break;
      case LinkResult::kPrinterIoError: Error_box(25, "I/O Error"); break;
      case LinkResult::kPortFailed: Port_error(parallel, link.status()); break;
    }
    return false;
  };

  std::array<std::uint8_t, 4096> buffer;
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got > 0) {
      const LinkResult r = link.Send(std::span<const std::uint8_t>(buffer.data(), got), Abort_key,
                                     [&bar](std::size_t n) { bar.Add(n); });
      if (!reported(r)) return fail(false);
    }
    if (got < buffer.size()) break;
  }
  if (std::ferror(file.get())) {
    Error_box(0, Short_Name(path, 40));
    return fail(false);
  }
  // "Done" only once the bytes have left the program.
  if (!reported(link.Drain(Abort_key))) return fail(false);
  last_transfer = Identity_of_open(file.get());
  file.reset();
  Close_window(progress);

  if (report) {
    whelpcat(kDoneHelp);
    const cxl::WHandle done = Status_window(s, 10, 13, " Status ");
    // The name is shortened to what the window's line holds beside the text.
    cxl::wcenters(0, text, "Done sending: " + Short_Name(path, 35));
    cxl::wcenters(1, text, ">>> Press any key to continue <<<");
    dospc::Machine().Beep();
    cxl::getxch();
    Close_window(done);
  }
  Port_shutdown(Link_session().users > 0);
  Restore(remembered);
  return 1;
}

int Plot_file(std::string_view path_view, bool ask, bool report) {
  const std::string path(path_view);
  const Settings s;
  const std::string header = s.HeaderFile();
  const std::string trailer = s.TrailerFile();
  last_plot = {};

  // A missing file would stop the plot part way; nothing goes out then.
  for (const std::string& f : {header, path, trailer}) {
    if (f.empty()) continue;
    if (!dos::Open(f, "rb")) {
      Error_box(0, Short_Name(f, 40));
      return 0;
    }
  }

  struct Step {
    std::string file;
    bool ask;
    bool report;
    bool plot;
  };
  std::vector<Step> steps;
  if (!header.empty()) steps.push_back({header, ask, false, false});
  steps.push_back({path, header.empty() && ask, trailer.empty() && report, true});
  if (!trailer.empty()) steps.push_back({trailer, false, report, false});

  Session& session = Link_session();
  ++session.users;
  SentFile plot_sent;
  for (const Step& step : steps) {
    if (!Send_file(step.file, step.ask, step.report)) {
      --session.users;
      if (session.users == 0) session.port.reset();
      return 0;
    }
    if (step.plot) plot_sent = last_transfer;
  }
  --session.users;
  if (session.users == 0) {
    const std::optional<ports::PortId> id = Plotter_port_id(s);
    const ports::Status st = Close_session();
    if (!st.ok()) {
      Port_error(id && id->kind == ports::PortKind::kParallel, st);
      return 0;
    }
  }
  last_plot = plot_sent;

  if (s.DeleteWhenPlotting()) {
    // Only the file that went out: one rewritten or replaced meanwhile stays.
    if (!Is_file_sent(path, plot_sent) || !dos::Remove(path)) {
      Error_box(10, path);
      return 0;
    }
  }
  return 1;
}

}  // namespace plot
