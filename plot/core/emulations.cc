/*
 * Turns the text of an emulation file into records, and records into file lines and selection-list
 * lines. Read_emulations loads the file whole and passes it to Parse_emulations, which cuts it
 * into lines and has Parse_emulation_line scan and judge each one. A refused line does not end the
 * reading: it is noted in the list, and the status returned quotes the first such line. The valid
 * records are therefore in the list even when the status is not Ok.
 */
#include "plot/core/emulations.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/core/filenames.h"
#include "platform/dos/dosfs.h"

namespace plot {
namespace {

// The longest line the reader takes at once; the rest of a longer line is
// the next line.
constexpr std::size_t kLineLimit = 119;
// Three words, then nine numbers: the rotation, four for the range and four for the scaling
// points.
constexpr int kFieldCount = 12;

// The cast is needed because isspace is undefined for negative values, which bytes above 127 have
// where char is signed.
bool Is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Field scanner with the conversions of the file's format: white-space
// separated words, and decimal long integers (sign, digits) that may end
// anywhere a digit does.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view text) : text_(text) {}

  bool Word(std::string& out) {
    Skip_space();
    if (pos_ >= text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !Is_space(text_[pos_])) ++pos_;
    out.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // Conversion stops at the first non-digit and leaves the scanner there, so "10-5" reads as 10
  // and then -5. On failure `out` is untouched and no sign is consumed.
  bool Number(std::int32_t& out) {
    Skip_space();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    if (p >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[p]))) return false;
    // 32-bit longs; an out-of-range number saturates, as strtol does.
    long long value = 0;
    for (; p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])); ++p) {
      // Once the value is past the 32-bit maximum, further digits are consumed but not added, so
      // the long long cannot overflow. 99999999999 stops growing at 9999999999 and is then clamped
      // to 2147483647.
      if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (text_[p] - '0');
    }
    // The sign is applied before the clamping, so that -2147483648 can be reached.
    if (negative) value = -value;
    value = std::max<long long>(value, std::numeric_limits<std::int32_t>::min());
    value = std::min<long long>(value, std::numeric_limits<std::int32_t>::max());
    out = static_cast<std::int32_t>(value);
    pos_ = p;
    return true;
  }

 private:
  void Skip_space() {
    while (pos_ < text_.size() && Is_space(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const char* Fault_reason(EmulationFault fault) {
  switch (fault) {
    case EmulationFault::kInterfaceBad: return "Interface code bad";
    case EmulationFault::kRotationBad: return "Rotation code bad";
    case EmulationFault::kTooFew: return "Too few parameters";
    case EmulationFault::kTooMany: return "Too many parameters";
    case EmulationFault::kIdenticalRange: return "Identical range points";
    case EmulationFault::kIdenticalScaling: return "Identical scaling points";
  }
  return "";
}

// The record is filled before anything is judged, so its fields are there beside a fault. The
// tests run in a fixed order and the first that fails names the fault.
ParsedEmulation Parse_emulation_line(std::string_view line) {
  // A C string ends at its first NUL.
  line = line.substr(0, line.find('\0'));
  ParsedEmulation out;
  PlotterEmulation& e = out.record;
  FieldScanner scan(line);

  std::string model, interface_code, size;
  // Numbers the line does not give stay 0, which for the scaling points means "not entered".
  std::int32_t numbers[kFieldCount - 3 + 1] = {};
  // Counts the fields converted: "HP7475 H A 0 0 0 10720 8168" gives 8.
  int n = 0;
  if (scan.Word(model)) {
    ++n;
    if (scan.Word(interface_code)) {
      ++n;
      if (scan.Word(size)) {
        ++n;
        // One number past the twelfth field tells a line with too many.
        for (std::int32_t& v : numbers) {
          if (!scan.Number(v)) break;
          ++n;
        }
      }
    }
  }
  Set_field(e.model, model);
  Set_field(e.interface_code, interface_code);
  Set_field(e.size, size);
  const std::int32_t rotate = numbers[0];
  // The record keeps 16 bits, but the check below uses the full number: 65537 would narrow to 1
  // and is still refused.
  e.rotate = static_cast<std::int16_t>(rotate);
  e.low = {numbers[1], numbers[2]};
  e.high = {numbers[3], numbers[4]};
  e.P1 = {numbers[5], numbers[6]};
  e.P2 = {numbers[7], numbers[8]};

  // The whole word is compared, so "HP" is refused although the record's field would hold just
  // 'H'. A blank line has no interface word and is refused here too.
  if (interface_code != "H" && interface_code != "S" && interface_code != "D") {
    out.fault = EmulationFault::kInterfaceBad;
    return out;
  }
  if (interface_code == "D") {
    // DM/PL has no scaling points of its own: its range corners serve.
    e.P1 = e.low;
    e.P2 = e.high;
  }
  // Three fields mean that the rotation itself was missing or not a number, so the fault names it.
  if (n == 3) {
    out.fault = EmulationFault::kRotationBad;
  } else if (n < 7) {
    out.fault = EmulationFault::kTooFew;
  } else if (n > kFieldCount) {
    out.fault = EmulationFault::kTooMany;
  } else if (rotate != 0 && rotate != 1) {
    out.fault = EmulationFault::kRotationBad;
  } else if (e.low == e.high) {
    out.fault = EmulationFault::kIdenticalRange;
  } else if (e.scaling_points_entered() && e.P1 == e.P2) {
    out.fault = EmulationFault::kIdenticalScaling;
  }
  return out;
}

dos::Status Parse_emulations(std::string_view text, const PlotterEmulation& current, EmulationList& list) {
  text = text.substr(0, text.find('\x1a'));
  list = {};
  bool current_found = false;
  int line_number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // One read of at most kLineLimit characters, through its line end.
    std::size_t end = pos;
    // The CR of a CR LF pair takes no room in the limit; a lone CR does.
    std::size_t kept = 0;
    while (end < text.size() && kept < kLineLimit) {
      const char c = text[end++];
      if (c == '\n') break;
      if (c != '\r' || end >= text.size() || text[end] != '\n') ++kept;
    }
    // The line keeps its line end, which the scanner skips as white space.
    std::string_view line = text.substr(pos, end - pos);
    pos = end;
    // Each read counts as a line, so the pieces of an over-long line have numbers of their own.
    ++line_number;
    if (!line.empty() && line[0] == '!') continue;
    ParsedEmulation parsed = Parse_emulation_line(line);
    if (parsed.fault) {
      list.refused.push_back({line_number, *parsed.fault});
      continue;
    }
    const PlotterEmulation& e = parsed.record;
    if (!current_found && e.model_name() == current.model_name() && e.size_code() == current.size_code() &&
        e.interface_letter() == current.interface_letter() && e.rotate == current.rotate) {
      // This is the index the record gets from the push_back below; refused lines take up no
      // index.
      list.current = static_cast<int>(list.records.size());
      current_found = true;
    }
    list.records.push_back(e);
  }
  if (list.refused.empty()) return dos::Status::Ok();
  const EmulationRefusal& first = list.refused.front();
  return dos::Status::Malformed(std::string(Fault_reason(first.fault)) + " at line: " + std::to_string(first.line));
}

dos::Status Read_emulations(std::string_view path, const PlotterEmulation& current, EmulationList& list) {
  list = {};
  dos::File f = dos::Open(path, "rb");
  if (!f) {
    // errno is saved at once, since building the message could change it.
    const int error = errno;
    return dos::Status::OpenFailed(error, std::string(path) + ": " + std::strerror(error));
  }
  std::string text;
  char buffer[4096];
  // fread returns 0 both at the end and on an error; ferror then tells the two apart.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) text.append(buffer, got);
  if (std::ferror(f.get())) return dos::Status::Unreadable(std::string(path) + ": " + std::strerror(errno));
  return Parse_emulations(text, current, list);
}

std::string Format_emulation_line(const PlotterEmulation& e) {
  // The longest line fits: 20 + 1 + 5 characters of text, 6 for the rotation, 8 * 11 for the
  // coordinates, 12 separators and the NUL make 133.
  char buf[160];
  // The text goes out with explicit lengths because a field may lack its NUL.
  std::snprintf(buf, sizeof buf, "%.*s %.*s %.*s %d %ld %ld %ld %ld %ld %ld %ld %ld\n",
                static_cast<int>(e.model_name().size()), e.model_name().data(),
                e.interface_letter() ? 1 : 0, e.interface_code.data(), static_cast<int>(e.size_code().size()),
                e.size_code().data(), e.rotate, static_cast<long>(e.low.x), static_cast<long>(e.low.y),
                static_cast<long>(e.high.x), static_cast<long>(e.high.y), static_cast<long>(e.P1.x),
                static_cast<long>(e.P1.y), static_cast<long>(e.P2.x), static_cast<long>(e.P2.y));
  return buf;
}

std::string Emulation_list_line(const PlotterEmulation& e) {
  // Pads but does not cut. The model has at most 20 characters and the size 5, so the columns of
  // 22 and 6 stay aligned.
  auto padded = [](std::string_view s, std::size_t width) {
    std::string t(s);
    if (t.size() < width) t.resize(width, ' ');
    return t;
  };
  std::string line(1, ' ');
  line += padded(e.model_name(), 22);
  line += padded(e.size_code(), 6);
  line += e.rotate == 1 ? "  Yes     " : "  No      ";
  // Each language by its own name, SPGL included.
  const char letter = e.interface_letter();
  // A letter other than H and S is shown as DM/PL.
  line += letter == 'H' ? "HPGL" : letter == 'S' ? "SPGL" : "DM/PL";
  return padded(line, 48);
}

std::string Emulation_file_path() { return dos::OwnDirectory() + kEmulationFile; }

}  // namespace plot
