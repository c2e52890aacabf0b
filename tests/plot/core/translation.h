// Translating small plots in a scratch directory, and reading the DXF back:
// both encodings as one list of groups, entities in a compact text form, and
// ezdxf as an outside reader.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "plot/core/translate.h"
#include "tests/support/scripted_translator_ui.h"
#include "tests/support/run.h"

namespace plot_test {

// One code and value pair. The value is kept as text in both encodings, so that groups read from
// an ASCII and a binary DXF can be compared directly.
struct Group {
  int code;
  std::string value;  // reals as "%f" writes them
  friend bool operator==(const Group&, const Group&) = default;
};

// Groups of an ASCII DXF; fails the test on a malformed line structure.
inline std::vector<Group> Ascii_groups(const std::string& bytes) {
  std::vector<Group> groups;
  std::size_t pos = 0;
  // Takes the next line without its CR LF. When no line end is left it returns false and leaves
  // pos and out as they were.
  auto line = [&](std::string& out) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) return false;
    out = bytes.substr(pos, end - pos);
    pos = end + 2;
    return true;
  };
  std::string code, value;
  while (pos < bytes.size()) {
    if (!line(code) || !line(value)) {
      ADD_FAILURE() << "DXF text ends inside a group at byte " << pos;
      break;
    }
    EXPECT_EQ(code.size(), 3u) << "code not right-aligned in three: '" << code << "'";
    // stoi skips the leading blanks, so "  8" gives 8.
    groups.push_back({std::stoi(code), value});
  }
  return groups;
}

// Value kinds of the group codes the translator writes.
inline char Kind(int code) {
  // Binary groups carry no type or length, so Binary_groups relies on these ranges to know how
  // many bytes a value takes; a wrong kind would misplace every group after it. Code 40 is a real,
  // 72 an integer, 8 a string.
  if (code >= 10 && code < 60) return 'r';
  if (code >= 60 && code < 80) return 'i';
  return 's';
}

// Decodes a one-byte code followed by an eight-byte real, a two-byte integer or a NUL-terminated
// string, according to Kind. A cut value fails the test and returns the groups read so far.
inline std::vector<Group> Binary_groups(const std::string& bytes) {
  std::vector<Group> groups;
  // The length is given because the sentinel ends in a NUL, which a view built from the plain
  // literal would drop: 18 characters, CR, LF, 0x1A and NUL make 22.
  const std::string_view sentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
  if (bytes.compare(0, sentinel.size(), sentinel) != 0) {
    ADD_FAILURE() << "no binary sentinel";
    return groups;
  }
  std::size_t pos = sentinel.size();
  while (pos < bytes.size()) {
    const int code = static_cast<unsigned char>(bytes[pos++]);
    Group g{code, {}};
    switch (Kind(code)) {
      case 'r': {
        double v;
        // The comma operator records the failure first and then returns the groups.
        if (pos + 8 > bytes.size()) return ADD_FAILURE() << "cut real", groups;
        // Copied bytewise because pos need not be aligned for a double; the bytes are taken in the
        // host's order.
        std::memcpy(&v, bytes.data() + pos, 8);
        pos += 8;
        // The largest double needs 309 digits before the point, so sign, point, six decimals and
        // NUL still fit.
        char text[400];
        std::snprintf(text, sizeof text, "%f", v);
        g.value = text;
        break;
      }
      case 'i': {
        if (pos + 2 > bytes.size()) return ADD_FAILURE() << "cut integer", groups;
        const auto lo = static_cast<unsigned char>(bytes[pos]), hi = static_cast<unsigned char>(bytes[pos + 1]);
        pos += 2;
        // The cast restores the sign: bytes FF FF give -1, not 65535.
        g.value = std::to_string(static_cast<std::int16_t>(lo | hi << 8));
        break;
      }
      default: {
        const std::size_t end = bytes.find('\0', pos);
        if (end == std::string::npos) return ADD_FAILURE() << "unterminated string", groups;
        g.value = bytes.substr(pos, end - pos);
        pos = end + 1;
      }
    }
    groups.push_back(g);
  }
  return groups;
}

// "100.000000" as "100", "0.536000" as "0.536".
inline std::string Trim(std::string v) {
  // Without a point the zeros are significant, so "100" must stay as it is.
  if (v.find('.') == std::string::npos) return v;
  while (!v.empty() && v.back() == '0') v.pop_back();
  if (!v.empty() && v.back() == '.') v.pop_back();
  return v;
}

// The ENTITIES section, one entity a line: "LINE 6=DOT 8=1 10=0 20=0 11=1 21=0".
inline std::string Entities(const std::vector<Group>& groups) {
  // Skips groups up to and including the section's name, then starts a new line at each code 0 and
  // appends the other groups as code=value until ENDSEC.
  std::string out;
  bool in = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    if (!in) {
      in = g.code == 2 && g.value == "ENTITIES";
      continue;
    }
    if (g.code == 0) {
      if (g.value == "ENDSEC") break;
      // Put before each entity but the first, so the text has no trailing newline and matches the
      // expected strings.
      if (!out.empty()) out += "\n";
      out += g.value;
      continue;
    }
    out += " " + std::to_string(g.code) + "=" + (Kind(g.code) == 'r' ? Trim(g.value) : g.value);
  }
  return out;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string Read_file(const std::filesystem::path& p) {
  std::string s;
  if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void Write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  // ASSERT leaves only this function, so the caller goes on after a failure; it also requires the
  // void return type.
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline char Interface_of(plot::PlotDialect d) {
  return d == plot::PlotDialect::HPGL ? 'H' : d == plot::PlotDialect::SPGL ? 'S' : 'D';
}

// One translation of `plot` (written as PLOT.PLT) into the scratch directory.
struct Translation {
  plot::TranslateResult result;
  std::string output;  // the output file's bytes, empty when there is none
  // Empty when the result names no log file.
  std::string log;
  // The run's own copy, holding the errors, questions and progress text it recorded.
  testsupport::ScriptedTranslatorUi ui;
};

// Settings, scripted answers and directory last as long as the object, so a second Run meets the
// files the first one left, including an existing output.
class Workspace {
 public:
  plot::TranslatorSettings settings;
  testsupport::ScriptedTranslatorUi ui;  // copied into each run
  testsupport::TempDir dir;

  std::filesystem::path Path(const std::string& name) const { return dir / name; }

  Translation Run(std::string_view plot, plot::PlotDialect dialect = plot::PlotDialect::HPGL, bool dxf = true,
                  bool clip = false, plot::DisplayView view = {}) {
    // The dialect is passed on through the emulation's interface code, and it stays in settings
    // after the run.
    settings.Emulation.interface_code = {Interface_of(dialect), 0};
    Write_file(Path("PLOT.PLT"), plot);
    std::FILE* f = std::fopen(Path("PLOT.PLT").c_str(), "rb");
    Translation t;
    // Presets such as abort_on_poll carry over, while whatever a run records stays out of the next
    // one.
    t.ui = ui;
    plot::TranslateJob job;
    job.plot = f;
    job.plot_path = Path("PLOT.PLT").string();
    job.directory = dir.path().string();
    job.OutputIsDxf = dxf;
    job.ClipToView = clip;
    job.view = view;
    t.result = plot::Translate_plot(job, settings, t.ui);
    std::fclose(f);
    t.output = Read_file(t.result.output_path);
    if (!t.result.log_path.empty()) t.log = Read_file(t.result.log_path);
    return t;
  }

  // The ENTITIES section of a DXF translation, checking on the way that the
  // binary encoding carries the same groups.
  std::string Dxf_entities(std::string_view plot, plot::PlotDialect dialect = plot::PlotDialect::HPGL) {
    settings.BinaryDxf = false;
    const Translation ascii = Run(plot, dialect);
    EXPECT_EQ(ascii.result.end, plot::TranslateResult::End::Completed);
    settings.BinaryDxf = true;
    const Translation binary = Run(plot, dialect);
    // Leaves the workspace on ASCII, whatever the caller had set before.
    settings.BinaryDxf = false;
    const std::vector<Group> groups = Ascii_groups(ascii.output);
    // Reals compare as "%f" text, so the encodings need to agree to six decimals only.
    EXPECT_EQ(groups, Binary_groups(binary.output)) << "binary and ASCII differ";
    return Entities(groups);
  }
};

// Entity counts of DXF files as ezdxf reads them: one line per file,
// "LINE=n POLYLINE=n ..." in a fixed order, or "ERROR <text>".
inline std::vector<std::string> Ezdxf_counts(const std::vector<std::filesystem::path>& files) {
  // Each file is tried on its own, so a bad one gives an ERROR line and the rest are still read.
  // Newlines in the message are replaced to keep one line per file, which lets callers match lines
  // to files by index.
  static const char* kScript = R"(
import sys
import ezdxf
for name in sys.argv[1:]:
    try:
        doc = ezdxf.readfile(name)
        msp = doc.modelspace()
        kinds = ["LINE", "POLYLINE", "CIRCLE", "ARC", "TEXT"]
        print(" ".join("%s=%d" % (k, len(msp.query(k))) for k in kinds))
    except Exception as e:
        print("ERROR", type(e).__name__, str(e).replace("\n", " "))
)";
  std::vector<std::string> args{"-c", kScript};
  // With -c, sys.argv[0] is "-c" itself, so the file names start at index 1 as the script expects.
  for (const auto& f : files) args.push_back(f.string());
  const testsupport::RunResult r = testsupport::Run("/usr/bin/python3", args, {.cwd = {}, .input = {}, .env = {}, .timeout_s = 600});
  // An ERROR line still exits with 0; such a file shows up only when the caller compares the
  // counts.
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < r.out.size()) {
    const std::size_t end = r.out.find('\n', pos);
    // If the last line has no newline, the length is large enough to take the rest of the text.
    lines.push_back(r.out.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

// The same counts from our own reading of the groups.
inline std::string Entity_counts(const std::vector<Group>& groups) {
  const std::string entities = Entities(groups);
  std::string out;
  // Same kinds, order and format as in the script of Ezdxf_counts, because the two strings are
  // compared whole.
  for (const char* kind : {"LINE", "POLYLINE", "CIRCLE", "ARC", "TEXT"}) {
    int n = 0;
    std::size_t pos = 0;
    while (pos <= entities.size()) {
      const std::size_t end = entities.find('\n', pos);
      const std::string line = entities.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      // The kind must be the whole first word. VERTEX and SEQEND lines match no kind, so a fat
      // line of four entity lines counts as POLYLINE=1.
      if (line == kind || line.rfind(std::string(kind) + " ", 0) == 0) ++n;
      if (end == std::string::npos) break;
      pos = end + 1;
    }
    if (!out.empty()) out += " ";
    out += std::string(kind) + "=" + std::to_string(n);
  }
  return out;
}

}  // namespace plot_test
