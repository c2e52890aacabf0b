// The DXF writer's bytes: the whole file of a one-line plot in both
// encodings (reviewed golden files, read back by ezdxf), and numbers written
// as "%f" would write them.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plot/core/dxfwrite.h"
#include "tests/plot/core/translation.h"

namespace {

namespace fs = std::filesystem;
using plot_test::Workspace;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden";

// A translation's bytes against a reviewed golden file, rewritten on
// purpose with QUILRN_UPDATE_GOLDEN=1.
void Expect_golden(const std::string& bytes, const std::string& name) {
  const fs::path golden = kGolden / name;
  if (std::getenv("QUILRN_UPDATE_GOLDEN")) {
    fs::create_directories(kGolden);
    plot_test::Write_file(golden, bytes);
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(bytes, plot_test::Read_file(golden)) << "differs from " << golden;
}

// What an outside reader makes of a DXF file's tables and entities: one
// line "FAIL <why>" for each property that does not hold, then one line per
// entity. ezdxf adds its own defaults on reading (layer Defpoints, line
// types ByBlock and ByLayer, version and fingerprint variables): they are
// left out.
constexpr char kTablesCheck[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def fail(why): print("FAIL", why)
# The line-type scale of the emulation's range.
if abs(doc.header.get("$LTSCALE", 0) - 0.536) > 1e-6: fail("$LTSCALE %r" % doc.header.get("$LTSCALE"))
# One layer per colour, named by its number, colour 0 shown as 7, solid.
names = {l.dxf.name for l in doc.layers} - {"Defpoints"}
if names != {str(i) for i in range(16)}: fail("layers %s" % sorted(names))
for l in doc.layers:
    if l.dxf.name == "Defpoints": continue
    n = int(l.dxf.name)
    if l.dxf.color != (n or 7): fail("layer %d colour %d" % (n, l.dxf.color))
    if l.dxf.linetype != "CONTINUOUS": fail("layer %d line type %s" % (n, l.dxf.linetype))
# The line types of the line-type command, each a consistent pattern:
# alternating dashes and gaps adding up to its length (HIDDEN's length is
# written as it always was, shorter than its elements).
types = {}
for lt in doc.linetypes:
    if lt.dxf.name in ("ByBlock", "ByLayer"): continue
    tags = lt.pattern_tags.tags
    count = [t.value for t in tags if t.code == 73]
    length = [t.value for t in tags if t.code == 40]
    elements = [t.value for t in tags if t.code == 49]
    types[lt.dxf.name] = elements
    if count != [len(elements)]: fail("%s count %r of %d" % (lt.dxf.name, count, len(elements)))
    if lt.dxf.name != "HIDDEN" and length != [sum(abs(e) for e in elements)]:
        fail("%s length %r" % (lt.dxf.name, length))
    if any((e < 0) != (i % 2 == 1) for i, e in enumerate(elements)): fail("%s pattern %r" % (lt.dxf.name, elements))
    if lt.dxf.name != "CONTINUOUS" and len(lt.dxf.description) != 18: fail("%s text" % lt.dxf.name)
want = ["CONTINUOUS", "DOT", "HIDDEN", "DASHED", "DASHDOT", "CENTER", "PHANTOM", "BORDER", "DIVIDE"]
if sorted(types) != sorted(want): fail("line types %s" % sorted(types))
if types.get("CONTINUOUS") != []: fail("CONTINUOUS has dashes")
if "STANDARD" not in doc.styles: fail("no text style STANDARD")
# Entities name layers and line types of the tables.
for e in doc.modelspace():
    if e.dxf.layer not in names: fail("%s on layer %s" % (e.dxftype(), e.dxf.layer))
    if e.dxf.linetype not in types: fail("%s line type %s" % (e.dxftype(), e.dxf.linetype))
    print(e.dxftype(), e.dxf.layer, e.dxf.linetype, tuple(e.dxf.start), tuple(e.dxf.end))
)";

std::string Outside_reading(const fs::path& dxf) {
  const testsupport::RunResult r =
      testsupport::Run("/usr/bin/python3", {"-c", kTablesCheck, dxf.string()}, {.cwd = {}, .input = {}, .env = {}, .timeout_s = 120});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// A one-line plot: header, tables and entity in both encodings, against
// reviewed golden files, each read by ezdxf.
TEST(DxfFile, OneLinePlotInBothEncodings) {
  Workspace w;
  const auto ascii = w.Run("PU;PA1000,2000;PD3000,2000;");
  Expect_golden(ascii.output, "one_line.dxf");
  w.settings.BinaryDxf = true;
  const auto binary = w.Run("PU;PA1000,2000;PD3000,2000;");
  Expect_golden(binary.output, "one_line_binary.dxf");
  EXPECT_EQ(binary.output.substr(0, 22), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  EXPECT_EQ(plot_test::Binary_groups(binary.output), plot_test::Ascii_groups(ascii.output));
  for (const char* name : {"one_line.dxf", "one_line_binary.dxf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Outside_reading(kGolden / name), "LINE 1 CONTINUOUS (1.0, 2.0, 0.0) (3.0, 2.0, 0.0)\n");
  }
}

// Coordinates as "%f" writes the double product, for typical and extreme
// values and factors (the text of exact factors is composed without it).
TEST(DxfNumbers, CoordinatesReadAsPrintfWritesThem) {
  std::mt19937 rng(7);
  const float scales[] = {0.001f, 0.01f, 1.0f, 0.0254f, 2.5f, 1e-7f, 1000.0f, 3e7f, 3.4e38f, 0.1234567f};
  const std::int32_t fixed[] = {0, 1, -1, 999, -500, 43210, 2147483647, -2147483647 - 1, 16777217};
  for (float scale : scales) {
    SCOPED_TRACE(scale);
    std::vector<std::int32_t> values(std::begin(fixed), std::end(fixed));
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> small(-100000, 100000);
    for (int i = 0; i < 200; ++i) values.push_back(i % 2 ? any(rng) : small(rng));
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const int fd = ::dup(::fileno(f));
    {
      OutBuf out(::fdopen(fd, "wb"));
      plot::DxfWriter dxf(out, false, scale);
      for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        dxf.Write_dxf_line(1, 0, {values[i], values[i + 1]}, {values[i + 1], values[i]}, false, 0);
      ASSERT_TRUE(out.Close());
    }
    std::rewind(f);
    std::string bytes;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    // The factor as written: the double nearest its shortest decimal text.
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", scale);
    double widened = std::strtod(text, nullptr);
    for (int digits = 1; digits <= 9; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, scale);
      if (static_cast<float>(std::strtod(text, nullptr)) == scale) {
        widened = std::strtod(text, nullptr);
        break;
      }
    }
    const auto groups = plot_test::Ascii_groups(bytes);
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      for (std::int32_t v : {values[i], values[i + 1], values[i + 1], values[i]}) {
        while (k < groups.size() && (groups[k].code < 10 || groups[k].code > 21)) ++k;
        ASSERT_LT(k, groups.size());
        char want[400];
        std::snprintf(want, sizeof want, "%f", v * widened);
        ASSERT_EQ(groups[k].value, want) << v;
        ++k;
      }
    }
  }
}

TEST(DxfNumbers, LineTypeScaleOfTheRange) {
  Workspace w;
  w.settings.Emulation.high.x = 10720;
  const auto groups = plot_test::Ascii_groups(w.Run("").output);
  ASSERT_GT(groups.size(), 4u);
  EXPECT_EQ(groups[3].code, 40);
  EXPECT_EQ(groups[3].value, "0.536000");
}

}  // namespace
