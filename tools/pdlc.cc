// pdlc: builds a printer definition library (the 444-byte device records of
// platform/printkit/printkit.h, one after another) from its text source,
// data/printers.txt, whose head describes the syntax.
//
//   pdlc [--pad N] -o LIBRARY.PDL SOURCE
//   pdlc [--pad N] --header OUTPUT.inc --symbol NAME SOURCE
//
// --pad N pads each name with blanks to N characters (Quillrun's library
// names its printers so). --header writes the first printer's record as a
// C++ constant initialiser for a settings block's shipped printer.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/printkit/printkit.h"

namespace {

struct Options {
  std::string source, output, header, symbol;
  int pad = 0;
};

class Parser {
 public:
  explicit Parser(std::string source) : source_(std::move(source)) {}

  bool Run(std::istream& in, std::vector<printkit::Device>& out) {
    std::string line;
    while (std::getline(in, line)) {
      ++line_;
      if (!Line(line, out)) return false;
    }
    if (out.empty()) return Error("no printers");
    return true;
  }

 private:
  bool Error(const std::string& message) {
    std::cerr << source_ << ":" << line_ << ": " << message << "\n";
    return false;
  }

  // Removes a comment outside quotes.
  static std::string Strip(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
  }

  bool Line(const std::string& raw, std::vector<printkit::Device>& out) {
    std::string line = Strip(raw);
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return true;
    line = line.substr(first);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line[0] == '[') {
      if (line.back() != ']') return Error("printer name without ']'");
      out.emplace_back();
      out.back().name = line.substr(1, line.size() - 2);
      if (out.back().name.empty()) return Error("empty printer name");
      // Pick lists show 31 characters; Quillrun pads names to 24.
      if (out.back().name.size() > 24) return Error("printer name longer than 24 characters");
      return true;
    }
    if (out.empty()) return Error("field before the first printer");
    printkit::Device& d = out.back();
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::string rest;
    std::getline(words, rest);
    if (key == "language") {
      std::istringstream w(rest);
      std::string v;
      w >> v;
      if (v == "escp9") {
        d.language = printkit::Language::kEscP9;
      } else if (v == "escp24") {
        d.language = printkit::Language::kEscP24;
      } else if (v == "pcl") {
        d.language = printkit::Language::kPcl5;
      } else if (v == "postscript") {
        d.language = printkit::Language::kPostScript;
      } else {
        return Error("unknown language '" + v + "'");
      }
      return true;
    }
    if (key == "resolution") return Numbers(rest, {&d.xdpi, &d.ydpi});
    if (key == "escmode") return Numbers(rest, {&d.esc_mode});
    if (key == "pins") return Numbers(rest, {&d.pins});
    if (key == "width") return Numbers(rest, {&d.width_dots});
    if (key == "page") return Numbers(rest, {&d.page_dots});
    if (key == "margins") return Numbers(rest, {&d.left_dots, &d.top_dots});
    if (key == "init") return Bytes(rest, d.init);
    if (key == "bandend") return Bytes(rest, d.band_end);
    if (key == "finish") return Bytes(rest, d.finish);
    return Error("unknown field '" + key + "'");
  }

  bool Numbers(const std::string& text, std::vector<int*> into) {
    std::istringstream w(text);
    for (int* v : into) {
      long n = -1;
      if (!(w >> n) || n < 0 || n > 0xFFFF) return Error("expected a number 0..65535");
      *v = static_cast<int>(n);
    }
    std::string extra;
    if (w >> extra) return Error("unexpected '" + extra + "'");
    return true;
  }

  bool Bytes(const std::string& text, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (c == '"') {
        const auto end = text.find('"', i + 1);
        if (end == std::string::npos) return Error("unterminated text");
        out += text.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '"') ++j;
        const std::string word = text.substr(i, j - i);
        i = j;
        if (word == "ESC") {
          out += '\x1b';
        } else if (word == "CR") {
          out += '\r';
        } else if (word == "LF") {
          out += '\n';
        } else if (word == "FF") {
          out += '\f';
        } else {
          char* end = nullptr;
          const long n = std::strtol(word.c_str(), &end, 10);
          if (word.empty() || *end != '\0' || n < 0 || n > 255) return Error("bad byte '" + word + "'");
          out += static_cast<char>(n);
        }
      }
    }
    if (out.size() >= printkit::kSequenceSize) return Error("more than 31 bytes");
    return true;
  }

  std::string source_;
  int line_ = 0;
};

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    std::cerr << "pdlc: cannot write " << path << "\n";
    return false;
  }
  return true;
}

int Usage() {
  std::cerr << "usage: pdlc [--pad N] -o LIBRARY.PDL SOURCE\n"
               "       pdlc [--pad N] --header OUTPUT.inc --symbol NAME SOURCE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      opt.output = argv[++i];
    } else if (a == "--header" && i + 1 < argc) {
      opt.header = argv[++i];
    } else if (a == "--symbol" && i + 1 < argc) {
      opt.symbol = argv[++i];
    } else if (a == "--pad" && i + 1 < argc) {
      opt.pad = std::atoi(argv[++i]);
    } else if (opt.source.empty() && !a.empty() && a[0] != '-') {
      opt.source = a;
    } else {
      return Usage();
    }
  }
  if (opt.source.empty() || opt.output.empty() == opt.header.empty() || (!opt.header.empty() && opt.symbol.empty()))
    return Usage();
  std::ifstream in(opt.source, std::ios::binary);
  if (!in) {
    std::cerr << "pdlc: cannot open " << opt.source << "\n";
    return 1;
  }
  std::vector<printkit::Device> devices;
  if (!Parser(opt.source).Run(in, devices)) return 1;
  std::string library;
  for (auto& d : devices) {
    if (static_cast<int>(d.name.size()) < opt.pad) d.name.resize(static_cast<std::size_t>(opt.pad), ' ');
    printkit::DeviceRecord record;
    if (!printkit::Encode_device(d, record)) {
      std::cerr << opt.source << ": printer '" << d.name << "' does not fit a device record\n";
      return 1;
    }
    library.append(reinterpret_cast<const char*>(record.data()), record.size());
    if (!opt.header.empty()) {
      std::string text = "// Generated by pdlc from " + std::filesystem::path(opt.source).filename().string() +
                         ": the shipped printer \"" + d.name + "\".\ninline constexpr ::printkit::DeviceRecord " +
                         opt.symbol + " = {\n";
      for (std::size_t i = 0; i < record.size(); ++i) {
        text += std::to_string(record[i]) + (i + 1 < record.size() ? "," : "");
        if (i % 24 == 23) text += "\n";
      }
      text += "};\n";
      return WriteWhole(opt.header, text) ? 0 : 1;
    }
  }
  return WriteWhole(opt.output, library) ? 0 : 1;
}
