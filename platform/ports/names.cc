// Port names, their environment variables and default host devices.
#include <cstdlib>

#include "platform/ports/ports.h"

namespace ports {

namespace {

// COM numbers run from 1 to 4 and LPT numbers from 1 to 2.
bool Valid(PortId id) {
  return id.number >= 1 && id.number <= (id.kind == PortKind::kSerial ? 4 : 2);
}

}  // namespace

std::string PortName(PortId id) {
  return (id.kind == PortKind::kSerial ? "COM" : "LPT") + std::to_string(id.number);
}

std::optional<PortId> ParsePortName(std::string_view name) {
  // One trailing colon goes first, so "COM1:" passes the length test below while "COM1::" does
  // not.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() != 4) return std::nullopt;
  // Only ASCII a to z is changed, whatever the locale.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string head;
  for (char c : name.substr(0, 3)) head += upper(c);
  const char digit = name[3];
  if (digit < '1' || digit > '9') return std::nullopt;
  PortId id;
  if (head == "COM") {
    id = Com(digit - '0');
  } else if (head == "LPT") {
    id = Lpt(digit - '0');
  } else {
    return std::nullopt;
  }
  // A digit from 1 to 9 is not enough: "LPT3" gets as far as Lpt(3) and is turned down here.
  if (!Valid(id)) return std::nullopt;
  return id;
}

std::optional<PortId> CommPortId(int comm_port) {
  if (comm_port >= 1 && comm_port <= 4) return Com(comm_port);
  if (comm_port == 5 || comm_port == 6) return Lpt(comm_port - 4);
  return std::nullopt;
}

std::string EnvironmentVariable(PortId id) { return "DOSPC_" + PortName(id); }

std::string HostName(PortId id) {
  if (const char* v = std::getenv(EnvironmentVariable(id).c_str()); v && *v) return v;
  // Host devices count from 0 and ports from 1, so COM3 defaults to /dev/ttyS2.
  const std::string n = std::to_string(id.number - 1);
  return id.kind == PortKind::kSerial ? "/dev/ttyS" + n : "/dev/lp" + n;
}

}  // namespace ports
