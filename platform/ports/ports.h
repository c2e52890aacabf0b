// The PC's serial and parallel ports on host devices.
//
// COM1-COM4 and LPT1-LPT2 are named by the environment variables
// DOSPC_COM1..DOSPC_COM4, DOSPC_LPT1, DOSPC_LPT2 (defaults /dev/ttyS0-3 and
// /dev/lp0-1). A host name is one of:
//   - a tty device (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, a pseudo-terminal):
//     raw termios line, no kernel flow control, modem lines from TIOCMGET;
//   - rfc2217://HOST:PORT, a network serial server (telnet COM-PORT option);
//   - a printer device (/dev/lp*, /dev/usb/lp*), status from LPGETSTATUS;
//   - socket://HOST:PORT, raw TCP printing (port 9100);
//   - any other path: a plain file, appended to (created unless under /dev).
// Every operation reports failure as a Status naming the port and the fault;
// nothing blocks without a bound, and a vanished peer never raises SIGPIPE.
//
// Flow control belongs to the caller: it reads received bytes itself (XON and
// XOFF arrive as data) and tests the modem lines. To make an XOFF take effect
// at once, Write() keeps the bytes written but not yet on the line at or below
// kInFlightBound: it accepts only what fits and returns at once, so a caller
// that looks at the received data between writes sends at most that many
// bytes after an XOFF reached it. Where the driver cannot report its queue (a
// pseudo-terminal, a network server) the queue is estimated from the line's
// speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ports {

enum class Code {
  kOk,
  kNoDevice,       // the port's device or file does not exist or cannot be opened
  kRefused,        // a network server refused or could not be reached
  kHangUp,         // the device was unplugged or the peer closed or dropped the link
  kIoError,        // a read or write failed
  kInvalid,        // line settings the device cannot take, a malformed host name
  kProtocol,       // the peer does not speak the expected protocol
  kTimeout,        // a bounded wait (closing, all-bytes writes) ran out
};

class Status {
 public:
  Status() = default;
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  // Names the port and its host device, then the fault:
  // "COM1 (/dev/ttyS0): No such file or directory".
  const std::string& message() const { return message_; }

 private:
  Code code_ = Code::kOk;
  std::string message_;
};

enum class PortKind { kSerial, kParallel };

struct PortId {
  PortKind kind = PortKind::kSerial;
  int number = 1;  // 1-4 for COM, 1-2 for LPT
  bool operator==(const PortId&) const = default;
};
constexpr PortId Com(int n) { return {PortKind::kSerial, n}; }
constexpr PortId Lpt(int n) { return {PortKind::kParallel, n}; }

// "COM1", "LPT2".
std::string PortName(PortId id);
// "COM1" .. "COM4", "LPT1", "LPT2", without regard to case, with or without a
// trailing colon; nullopt for anything else.
std::optional<PortId> ParsePortName(std::string_view name);
// The "Plotter Communications Port" setting: 1-4 COM1-COM4, 5 LPT1, 6 LPT2.
std::optional<PortId> CommPortId(int comm_port);
// "DOSPC_COM1".
std::string EnvironmentVariable(PortId id);
// The port's host name: its environment variable when set and not empty,
// else the default device.
std::string HostName(PortId id);

// Line-control fields of the settings record.
struct LineSettings {
  std::int32_t baud_rate = 9600;  // bits per second
  int data_bits = 7;              // 5-8
  int parity = 3;                 // 0 none, 1 odd, 3 even, 5 mark, 7 space
  int stop_bits = 1;              // 1 or 2
};

// High = asserted. Devices without modem lines report all three high.
struct ModemLines {
  bool cts = true;
  bool dsr = true;
  bool dcd = true;
};

// What a parallel printer reports. `known` is false where the device cannot
// tell (a file, a network printer, a driver without LPGETSTATUS).
struct PrinterStatus {
  bool known = false;
  bool paper_out = false;
  bool busy = false;
  bool error = false;  // offline or a printer fault
};

// Events Wait() reports, or-ed.
enum WaitEvent : unsigned {
  kReadable = 1,      // Read() has bytes
  kWritable = 2,      // Write() would accept at least one byte
  kLinesChanged = 4,  // ModemLines changed (network servers notify changes)
};

inline constexpr std::size_t kInFlightBound = 64;
inline constexpr int kCloseLingerMs = 2000;

class Port {
 public:
  virtual ~Port() = default;
  Port() = default;
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  virtual PortKind kind() const = 0;
  // "COM1 (/dev/ttyS0)": the prefix of this port's messages.
  virtual std::string label() const = 0;

  // Serial: programs speed, data bits, parity and stop bits. Parallel ports
  // and files accept any settings and ignore them.
  virtual Status SetLine(const LineSettings& line) = 0;

  // Writes from `data` without blocking, as much as the in-flight bound (or
  // a full device) allows; *written may be 0. Never more than kInFlightBound
  // bytes in one call on a serial port.
  virtual Status Write(std::span<const std::uint8_t> data, std::size_t* written) = 0;

  // Received bytes, without blocking; *got may be 0. Parallel ports and
  // files never receive.
  virtual Status Read(std::span<std::uint8_t> buffer, std::size_t* got) = 0;

  // Sleeps until received bytes wait, the modem lines changed or (when
  // `want_write`) Write() would accept bytes (on a serial port: half the
  // in-flight bound, so that the writer wakes for a useful step), or
  // timeout_ms passed (*ready = 0). timeout_ms 0 only polls. A tty does not
  // report kLinesChanged: its lines are read with Lines().
  virtual Status Wait(bool want_write, int timeout_ms, unsigned* ready) = 0;

  virtual Status Lines(ModemLines* lines) = 0;
  virtual Status Printer(PrinterStatus* status) = 0;

  // Waits (at most timeout_ms) until every byte written has left the
  // program: on the line, or taken by the peer. kTimeout when not.
  virtual Status Drain(int timeout_ms) = 0;

  // Ends the connection gracefully: output drained (bounded), a network
  // connection's write side shut down and its replies read until the peer
  // closes or linger_ms passes. Further calls fail. The destructor closes
  // without waiting.
  virtual Status Close(int linger_ms = kCloseLingerMs) = 0;
};

// Opens the port through its host name. A tty is put into raw mode at once
// (no echo, no translation, no kernel flow control, DTR and RTS on); its
// speed and framing stay as the device had them until SetLine().
Status Open(PortId id, std::unique_ptr<Port>* port);
// The same for a host name given directly; `label` prefixes its messages.
Status OpenHost(PortKind kind, std::string_view host_name, std::string_view label, std::unique_ptr<Port>* port);

// Printer output: "LPT1", "LPT2", "COM1".."COM4" (as ParsePortName) open that
// port; any other name is a DOS path of a file, created or appended to.
Status OpenPrinterOutput(std::string_view name, std::unique_ptr<Port>* port);

// Writes all of `data`, waiting as needed; on a serial port a received XOFF
// (19) holds output until XON (17). kTimeout when no byte could be sent for
// stall_timeout_ms.
Status WriteAll(Port& port, std::span<const std::uint8_t> data, int stall_timeout_ms);

// Tests put a port of their own (tests/support/fault_port.h) behind Open()
// and OpenPrinterOutput()'s port names; an empty hook restores the devices.
using OpenHook = std::function<Status(PortId id, std::unique_ptr<Port>* port)>;
void SetOpenHook(OpenHook hook);

}  // namespace ports
