// helpc: compiles a help text source into the binary help file the viewer
// reads. docs/helpfile.md describes both forms.
//
//   helpc [-o OUTPUT] SOURCE
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/helpfile.h"
#include "platform/pc/cp437.h"

namespace {

constexpr int kMaxReferencesPerPage = 40;
constexpr size_t kMaxShownWidth = 78;  // inside the help window's border

struct Category {
  int number = 0;
  std::string name;
  int line = 0;
  std::vector<std::string> lines;  // CP437, "*P" for page breaks
};

struct Reference {
  std::string name;
  int line = 0;
};

std::string Trim(std::string s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class Compiler {
 public:
  explicit Compiler(std::string source_name) : source_(std::move(source_name)) {}

  bool Run(std::istream& in, std::string& out) {
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
      ++n;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      Line(n, raw);
    }
    Finish(n);
    if (errors_) return false;
    Emit(out);
    return true;
  }

 private:
  void Error(int line, const std::string& message) {
    std::cerr << source_ << ":" << line << ": " << message << "\n";
    ++errors_;
  }

  bool ToCp437(int line, const std::string& utf8, std::string& out) {
    out.clear();
    std::string_view rest(utf8);
    while (!rest.empty()) {
      auto cp = dospc::PopUtf8(rest);
      if (!cp) {
        Error(line, "malformed UTF-8");
        return false;
      }
      auto ch = dospc::UnicodeToCp437(*cp);
      if (!ch || *ch == 0 || (*cp < 0x20 && *cp != '\t')) {
        Error(line, "character U+" + Hex(*cp) + " is not in code page 437");
        return false;
      }
      out.push_back(static_cast<char>(*ch == '\t' ? ' ' : *ch));
    }
    return true;
  }

  static std::string Hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
    return buf;
  }

  void Line(int n, const std::string& raw) {
    std::string text;
    if (!ToCp437(n, raw, text)) return;
    if (!text.empty() && text[0] == '*') {
      Directive(n, text);
      return;
    }
    if (first_.empty() && !seen_first_) {
      Error(n, "the file must begin with an *I line");
      seen_first_ = true;
      return;
    }
    if (categories_.empty()) {
      Error(n, "text before the first *C");
      return;
    }
    const size_t end = text.find_last_not_of(' ');
    text = end == std::string::npos ? "" : text.substr(0, end + 1);
    if (text.size() > helpfile::kMaxLine) Error(n, "line longer than 79 characters");
    bool unclosed = false;
    size_t shown = 0;
    for (const helpfile::Segment& s : helpfile::SplitLine(text, &unclosed)) {
      shown += s.text.size();
      if (!s.reference) continue;
      if (Trim(s.text).empty())
        Error(n, "empty cross-reference");
      else
        refs_.push_back({s.text, n});
      ++page_refs_;
    }
    if (unclosed) Error(n, "unclosed ^ cross-reference");
    if (shown > kMaxShownWidth) Error(n, "line wider than 78 columns as shown");
    if (page_refs_ > kMaxReferencesPerPage && !warned_refs_) {
      Error(n, "more than 40 cross-references on one page");
      warned_refs_ = true;
    }
    categories_.back().lines.push_back(text);
  }

  void Directive(int n, const std::string& text) {
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(text.size() > 1 ? text[1] : ' ')));
    const std::string arg = Trim(text.substr(std::min<size_t>(2, text.size())));
    if (d == ';') return;
    if (!seen_first_ && d != 'I') {
      Error(n, "the file must begin with an *I line");
      seen_first_ = true;
    }
    switch (d) {
      case 'I':
        if (seen_first_) {
          Error(n, "*I may only be the first line");
          return;
        }
        seen_first_ = true;
        if (text.size() > helpfile::kMaxLine) Error(n, "*I line longer than 79 characters");
        first_ = text;
        return;
      case 'C':
        StartCategory(n, arg);
        return;
      case 'P':
        if (categories_.empty() || categories_.back().lines.empty() || categories_.back().lines.back() == "*P") {
          Error(n, "*P without text before it");
          return;
        }
        categories_.back().lines.push_back("*P");
        page_refs_ = 0;
        warned_refs_ = false;
        return;
      case 'X':
        if (arg.empty())
          Error(n, "*X needs a text");
        else
          declared_.insert(arg);
        return;
      default:
        Error(n, "unknown directive *" + std::string(1, text.size() > 1 ? text[1] : ' ') +
                     " (text lines may not begin with *)");
    }
  }

  void StartCategory(int n, const std::string& arg) {
    EndCategory();
    std::istringstream in(arg);
    long number = -1;
    std::string name;
    if (!(in >> number)) {
      Error(n, "*C needs a category number");
      return;
    }
    std::getline(in, name);
    name = Trim(name);
    Category c;
    c.number = static_cast<int>(number);
    c.name = name;
    c.line = n;
    if (number < 1 || number > 65535) Error(n, "category number must be 1 to 65535");
    if (name.empty()) Error(n, "*C needs a category name");
    if (name.size() > helpfile::kNameSize - 1) Error(n, "category name longer than 29 characters");
    if (auto it = numbers_.find(c.number); it != numbers_.end())
      Error(n, "category " + std::to_string(number) + " already defined at line " + std::to_string(it->second));
    if (auto it = names_.find(Upper(name)); it != names_.end())
      Error(n, "category name \"" + name + "\" already used at line " + std::to_string(it->second));
    numbers_.emplace(c.number, n);
    names_.emplace(Upper(name), n);
    categories_.push_back(std::move(c));
    page_refs_ = 0;
    warned_refs_ = false;
  }

  void EndCategory() {
    if (categories_.empty()) return;
    const Category& c = categories_.back();
    if (c.lines.empty()) Error(c.line, "category \"" + c.name + "\" has no text");
    else if (c.lines.back() == "*P") Error(c.line, "category \"" + c.name + "\" ends with *P (an empty page)");
  }

  void Finish(int last_line) {
    EndCategory();
    if (!seen_first_) Error(last_line, "the file must begin with an *I line");
    if (categories_.empty()) Error(last_line, "no categories");
    for (const Reference& r : refs_)
      if (!names_.count(Upper(r.name)) && !declared_.count(r.name))
        Error(r.line, "cross-reference \"" + r.name + "\" names no category (declare it with *X if the viewer handles it)");
  }

  void Emit(std::string& out) {
    out = first_ + "\r\n";
    const size_t index_at = out.size();
    out.append((categories_.size() + 1) * helpfile::kRecordSize, '\0');
    std::vector<helpfile::IndexEntry> index;
    for (const Category& c : categories_) {
      index.push_back({static_cast<uint16_t>(c.number), c.name, static_cast<uint32_t>(out.size())});
      for (const std::string& l : c.lines) out += l + "\r\n";
      out += "*E\r\n";
    }
    index.push_back({0, "", helpfile::kEndOffset});
    for (size_t i = 0; i < index.size(); ++i)
      helpfile::EncodeRecord(index[i], reinterpret_cast<uint8_t*>(&out[index_at + i * helpfile::kRecordSize]));
  }

  std::string source_;
  int errors_ = 0;
  bool seen_first_ = false;
  std::string first_;
  std::vector<Category> categories_;
  std::map<int, int> numbers_;
  std::map<std::string, int> names_;
  std::set<std::string> declared_;
  std::vector<Reference> refs_;
  int page_refs_ = 0;
  bool warned_refs_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string output, source;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (source.empty() && argv[i][0] != '-') {
      source = argv[i];
    } else {
      source.clear();
      break;
    }
  }
  if (source.empty()) {
    std::cerr << "usage: helpc [-o OUTPUT] SOURCE\n";
    return 2;
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "helpc: cannot open " << source << "\n";
    return 1;
  }
  std::string bytes;
  if (!Compiler(source).Run(in, bytes)) return 1;
  if (output.empty()) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return std::cout ? 0 : 1;
  }
  const std::string temp = output + ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || std::rename(temp.c_str(), output.c_str()) != 0) {
    std::remove(temp.c_str());
    std::cerr << "helpc: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
