// Data-entry forms: fixed-width fields with a character class per position.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"
#include "platform/pc/keycodes.h"

namespace cxl {
using namespace internal;

namespace {

struct Field {
  int row = 0, col = 0;
  std::string* target = nullptr;
  std::string format;
  int conv = 0;
  std::function<int(const std::string&)> validate;
  int help = 0;
  std::string text;  // padded to the template's length
};

struct Form {
  bool begun = false;
  WHandle window = 0;
  int fieldattr = 0, textattr = 0;
  std::vector<Field> fields;
};
Form g_form;

bool KnownClass(char t) { return std::strchr("X9#AYF", t) != nullptr; }

bool Accepts(char t, uint8_t ch) {
  if (ch < 0x20 || ch == 0x7F || ch == 0xFF) return false;
  switch (t) {
    case 'X':
      return true;
    case '9':
      return std::isdigit(ch);
    case '#':
      return std::isdigit(ch) || ch == '-' || ch == '+' || ch == '.' || ch == ' ';
    case 'A':
      return std::isalpha(ch) || ch == ' ';
    case 'Y':
      return ch == 'Y' || ch == 'N' || ch == 'y' || ch == 'n';
    case 'F':
      return std::isalnum(ch) || std::strchr("!#$%&'()-@^_`{}~\\/:.", ch) != nullptr;
  }
  return false;
}

uint8_t Convert(int conv, uint8_t ch) {
  if (ch >= 0x80) return ch;
  if (conv == 'U') return static_cast<uint8_t>(std::toupper(ch));
  if (conv == 'L') return static_cast<uint8_t>(std::tolower(ch));
  return ch;
}

void Show(const Field& f, int attr) { wprints(f.row, f.col, attr, f.text); }

}  // namespace

int winpbeg(int fieldattr, int textattr) {
  if (!Active()) return W_NOACTIVE;
  g_form = Form{};
  g_form.begun = true;
  g_form.window = whandle();
  g_form.fieldattr = fieldattr;
  g_form.textattr = textattr;
  return Fail(W_NOERROR);
}

int winpdef(int row, int col, std::string& text, std::string_view format, int fconv,
            std::function<int(const std::string&)> validate, int help) {
  if (!g_form.begun || !wisopen(g_form.window)) return Fail(W_NOINPDEF);
  if (format.empty() || !std::all_of(format.begin(), format.end(), KnownClass)) return Fail(W_INVFORMAT);
  Window* w = Active();
  if (row < 0 || row >= w->Rows() || col < 0 || col + static_cast<int>(format.size()) > w->Cols())
    return Fail(W_INVCOORD);
  Field f;
  f.row = row;
  f.col = col;
  f.target = &text;
  f.format = std::string(format);
  f.conv = fconv;
  f.validate = std::move(validate);
  f.help = help;
  f.text = text.substr(0, format.size());
  f.text.resize(format.size(), ' ');
  Show(f, g_form.fieldattr);
  g_form.fields.push_back(std::move(f));
  return Fail(W_NOERROR);
}

int winpread() {
  if (!g_form.begun || g_form.fields.empty() || !wisopen(g_form.window)) return Fail(W_NOINPDEF);
  wactiv(g_form.window);
  Window* w = Active();
  std::vector<Field>& fields = g_form.fields;
  dospc::PC& pc = dospc::Machine();
  const int saved_help = whelpcur();
  size_t current = 0;
  int pos = 0;
  bool insert = false;
  int result = W_NOERROR;

  // Leaves the current field if its validation allows; true on success.
  auto leave = [&]() {
    Field& f = fields[current];
    if (!f.validate) return true;
    const int bad = f.validate(f.text);
    if (bad <= 0) return true;
    pos = std::min(bad - 1, static_cast<int>(f.text.size()) - 1);
    pc.Beep();
    return false;
  };

  for (bool done = false; !done;) {
    Field& f = fields[current];
    const int len = static_cast<int>(f.text.size());
    whelpcat(f.help ? f.help : saved_help);
    w->row = f.row;
    w->col = f.col + std::min(pos, len - 1);
    PlaceCursor();
    const Event e = wgetevent();
    if (e.kind == Event::Kind::kPress && e.button == 0) {
      int r = 0, c = 0;
      if (!w->Inner(e.row, e.col, &r, &c)) continue;
      for (size_t i = 0; i < fields.size(); ++i) {
        const Field& g = fields[i];
        if (r == g.row && c >= g.col && c < g.col + static_cast<int>(g.text.size()) && (i == current || leave())) {
          current = i;
          pos = c - g.col;
        }
      }
      continue;
    }
    if (e.kind == Event::Kind::kPress && e.button == 1) {
      result = W_ESCPRESS;
      break;
    }
    if (e.kind != Event::Kind::kKey) continue;
    const uint16_t key = e.key;
    const uint8_t ch = Convert(f.conv, key & 0xFF);
    switch (key) {
      case dospc::kKeyEsc:
        result = W_ESCPRESS;
        done = true;
        break;
      case dospc::kKeyEnter:
      case dospc::kKeyTab:
      case dospc::kKeyDown:
        if (!leave()) break;
        if (current + 1 < fields.size()) {
          ++current;
          pos = 0;
        } else if (key == dospc::kKeyEnter) {
          done = true;
        }
        break;
      case dospc::kKeyShiftTab:
      case dospc::kKeyUp:
        if (current > 0 && leave()) {
          --current;
          pos = 0;
        }
        break;
      case dospc::kKeyLeft:
        if (pos > 0) --pos;
        break;
      case dospc::kKeyRight:
        if (pos < len - 1) ++pos;
        break;
      case dospc::kKeyHome:
        pos = 0;
        break;
      case dospc::kKeyEnd: {
        const size_t last = f.text.find_last_not_of(' ');
        pos = last == std::string::npos ? 0 : std::min(static_cast<int>(last) + 1, len - 1);
        break;
      }
      case dospc::kKeyIns:
        insert = !insert;
        break;
      case dospc::kKeyBackspace:
        if (pos > 0) {
          f.text.erase(static_cast<size_t>(--pos), 1);
          f.text.push_back(' ');
        }
        break;
      case dospc::kKeyDel:
        f.text.erase(static_cast<size_t>(pos), 1);
        f.text.push_back(' ');
        break;
      default:
        if (ch < 0x20 || !Accepts(f.format[static_cast<size_t>(pos)], ch)) {
          pc.Beep();
          break;
        }
        if (insert) {
          if (f.text.back() != ' ') {
            pc.Beep();
            break;
          }
          f.text.insert(static_cast<size_t>(pos), 1, static_cast<char>(ch));
          f.text.pop_back();
        } else {
          f.text[static_cast<size_t>(pos)] = static_cast<char>(ch);
        }
        if (pos < len - 1) ++pos;
        break;
    }
    Show(f, g_form.fieldattr);
  }

  for (Field& f : fields) {
    if (result == W_NOERROR) *f.target = f.text;
    f.text = f.target->substr(0, f.format.size());
    f.text.resize(f.format.size(), ' ');
    Show(f, g_form.textattr);
  }
  whelpcat(saved_help);
  g_form = Form{};
  return Fail(result);
}

}  // namespace cxl
