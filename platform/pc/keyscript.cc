#include "platform/pc/keyscript.h"

#include <charconv>
#include <optional>

#include "platform/pc/cp437.h"
#include "platform/pc/keycodes.h"

namespace dospc {
namespace {

std::optional<long long> ParseInt(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Seconds as a decimal number without exponent ("2", "0.25").
std::optional<uint64_t> ParseSecondsUs(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t whole = 0;
  uint64_t frac_us = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] < '0' || text[i] > '9' || whole > 100'000'000) return std::nullopt;
    whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (i < text.size()) {
    ++i;
    if (i == text.size()) return std::nullopt;
    uint64_t scale = 100000;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      frac_us += static_cast<uint64_t>(text[i] - '0') * scale;
      scale /= 10;
    }
  }
  return whole * 1'000'000 + frac_us;
}

std::string ErrorAt(size_t offset, const std::string& what) {
  return "offset " + std::to_string(offset) + ": " + what;
}

// Parses the inside of one {...} item into `item`; returns an error text.
std::string ParseBraced(std::string_view body, ScriptItem& item) {
  using Kind = ScriptItem::Kind;
  const size_t colon = body.find(':');
  const std::string_view word = body.substr(0, colon);
  const std::string_view arg = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
  const bool has_arg = colon != std::string_view::npos;

  if (!has_arg) {
    if (word == "Break") {
      item.kind = Kind::kBreak;
      return {};
    }
    if (word == "lclick" || word == "rclick") {
      item.kind = Kind::kClick;
      item.button = word == "lclick" ? 0 : 1;
      return {};
    }
    if (auto code = KeyForName(word)) {
      item.kind = Kind::kKey;
      item.code = *code;
      return {};
    }
    return "unknown key name {" + std::string(body) + "}";
  }
  if (word == "snap") {
    if (arg.empty()) return "{snap:} needs a name";
    if (arg.find('/') != std::string_view::npos) return "snapshot name may not contain '/'";
    item.kind = Kind::kSnap;
    item.name = std::string(arg);
    return {};
  }
  if (word == "mouse") {
    const size_t comma = arg.find(',');
    if (comma == std::string_view::npos) return "{mouse:X,Y} needs two numbers";
    auto x = ParseInt(arg.substr(0, comma));
    auto y = ParseInt(arg.substr(comma + 1));
    if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) {
      return "bad mouse position {" + std::string(body) + "}";
    }
    item.kind = Kind::kMouse;
    item.x = static_cast<int>(*x);
    item.y = static_cast<int>(*y);
    return {};
  }
  if (word == "wait") {
    auto us = ParseSecondsUs(arg);
    if (!us) return "bad number of seconds {" + std::string(body) + "}";
    item.kind = Kind::kWait;
    item.wait_us = *us;
    return {};
  }
  if (word == "after") {
    auto n = ParseInt(arg);
    if (!n || *n < 0) return "bad count {" + std::string(body) + "}";
    item.kind = Kind::kAfter;
    item.count = static_cast<uint64_t>(*n);
    return {};
  }
  if (word == "key") {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value, 16);
    if (arg.empty() || arg.size() > 4 || ec != std::errc() || ptr != arg.data() + arg.size()) {
      return "bad key code {" + std::string(body) + "} (four hex digits)";
    }
    item.kind = Kind::kKey;
    item.code = static_cast<uint16_t>(value);
    return {};
  }
  return "unknown item {" + std::string(body) + "}";
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char c = text[pos];
    ScriptItem item;
    item.offset = start;
    if (c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '{') {
      if (pos + 1 < text.size() && text[pos + 1] == '{') {
        item.code = *KeyForAscii('{');
        script.items.push_back(item);
        pos += 2;
        continue;
      }
      const size_t close = text.find('}', pos + 1);
      if (close == std::string_view::npos) {
        script.error = ErrorAt(start, "'{' without '}'");
        script.items.clear();
        return script;
      }
      std::string error = ParseBraced(text.substr(pos + 1, close - pos - 1), item);
      if (!error.empty()) {
        script.error = ErrorAt(start, error);
        script.items.clear();
        return script;
      }
      script.items.push_back(item);
      pos = close + 1;
      continue;
    }
    std::string_view rest = text.substr(pos);
    const size_t before = rest.size();
    std::optional<char32_t> cp = PopUtf8(rest);
    pos += before - rest.size();
    if (!cp) {
      script.error = ErrorAt(start, "malformed UTF-8");
      script.items.clear();
      return script;
    }
    if (*cp < 0x80) {
      auto code = KeyForAscii(static_cast<char>(*cp));
      if (!code) {
        script.error = ErrorAt(start, "control character in script (use a {name})");
        script.items.clear();
        return script;
      }
      item.code = *code;
    } else {
      // Characters beyond ASCII are typed as Alt+keypad would: CP437 code, scan 0.
      auto ch = UnicodeToCp437(*cp);
      if (!ch) {
        script.error = ErrorAt(start, "character not in code page 437");
        script.items.clear();
        return script;
      }
      item.code = *ch;
    }
    script.items.push_back(item);
  }
  return script;
}

}  // namespace dospc
