// The DXF writer's bytes: the whole file of a one-line plot as text, the
// binary encoding of the same, and numbers written as "%f" would write them.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plot/core/dxfwrite.h"
#include "tests/plot/core/translation.h"

namespace {

using plot_test::Workspace;

// Groups as the ASCII encoding writes them.
class Text {
 public:
  Text& S(int code, const std::string& v) {
    char c[8];
    std::snprintf(c, sizeof c, "%3d", code);
    bytes += std::string(c) + "\r\n" + v + "\r\n";
    return *this;
  }
  Text& R(int code, double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%lf", v);
    return S(code, t);
  }
  std::string bytes;
};

std::string Expected_ascii_file() {
  Text t;
  t.S(0, "SECTION").S(2, "HEADER").S(9, "$LTSCALE").R(40, 0.536f).S(0, "ENDSEC");
  t.S(0, "SECTION").S(2, "TABLES").S(0, "TABLE").S(2, "LAYER").S(70, "17");
  for (int i = 0; i < 16; ++i)
    t.S(0, "LAYER").S(2, std::to_string(i)).S(70, "0").S(62, std::to_string(i == 0 ? 7 : i)).S(6, "CONTINUOUS");
  t.S(0, "ENDTAB").S(0, "TABLE").S(2, "LTYPE").S(70, "9");
  struct Lt {
    const char* name;
    const char* text;
    double length;
    std::vector<double> elements;
  };
  const Lt types[] = {
      {"CONTINUOUS", "Solid line", 0.0, {}},
      {"DOT", "..................", 0.25, {0.0, -0.25}},
      {"HIDDEN", "_ _ _ _ _ _ _ _ _ ", 0.375, {0.25, -0.25}},
      {"DASHED", "__ __ __ __ __ __ ", 0.75, {0.5, -0.25}},
      {"DASHDOT", "__ . __ . __ . __ ", 1.0, {0.5, -0.25, 0.0, -0.25}},
      {"CENTER", "____ _ ____ _ ____", 2.0, {1.25, -0.25, 0.25, -0.25}},
      {"PHANTOM", "_____ _ _ _____ _ ", 2.5, {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}},
      {"BORDER", "__ __ . __ __ . __", 1.75, {0.5, -0.25, 0.5, -0.25, 0.0, -0.25}},
      {"DIVIDE", "__ . . __ . . __ .", 1.25, {0.5, -0.25, 0.0, -0.25, 0.0, -0.25}},
  };
  for (const Lt& lt : types) {
    t.S(0, "LTYPE").S(2, lt.name).S(70, "64").S(3, lt.text).S(72, "65");
    t.S(73, std::to_string(lt.elements.size())).R(40, lt.length);
    for (double e : lt.elements) t.R(49, e);
  }
  t.S(0, "ENDTAB").S(0, "TABLE").S(2, "STYLE").S(70, "1").S(0, "STYLE").S(2, "STANDARD").S(70, "0");
  t.R(40, 0.0).R(41, 1.0).R(50, 0.0).S(71, "0").R(42, 0.2).S(3, "TXT").S(4, "").S(0, "ENDTAB");
  t.S(0, "ENDSEC").S(0, "SECTION").S(2, "ENTITIES");
  t.bytes +=
      "  0\r\nLINE\r\n  6\r\nCONTINUOUS\r\n  8\r\n1\r\n 10\r\n1.000000\r\n 20\r\n2.000000\r\n"
      " 11\r\n3.000000\r\n 21\r\n2.000000\r\n";
  t.S(0, "ENDSEC").S(0, "EOF");
  return t.bytes;
}

TEST(DxfFile, OneLinePlotAsText) {
  Workspace w;
  const auto t = w.Run("PU;PA1000,2000;PD3000,2000;");
  EXPECT_EQ(t.output, Expected_ascii_file());
}

TEST(DxfFile, OneLinePlotInBinary) {
  Workspace w;
  w.settings.BinaryDxf = true;
  const auto t = w.Run("PU;PA1000,2000;PD3000,2000;");
  ASSERT_GT(t.output.size(), 22u);
  EXPECT_EQ(t.output.substr(0, 22), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  // The header's first groups, then the LINE at the end.
  std::string head = std::string("\0SECTION\0\x02HEADER\0\x09$LTSCALE\0\x28", 28);
  const double ltscale = 0.536f;
  head.append(reinterpret_cast<const char*>(&ltscale), 8);
  EXPECT_EQ(t.output.substr(22, head.size()), head);
  std::string line = std::string("\0LINE\0\x06" "CONTINUOUS\0\x08" "1\0", 21);
  for (auto [code, v] : {std::pair{10, 1000}, {20, 2000}, {11, 3000}, {21, 2000}}) {
    line += static_cast<char>(code);
    const double d = v * 0.001;
    line.append(reinterpret_cast<const char*>(&d), 8);
  }
  line += std::string("\0ENDSEC\0\0EOF\0", 13);
  ASSERT_GT(t.output.size(), line.size());
  EXPECT_EQ(t.output.substr(t.output.size() - line.size()), line);
  EXPECT_EQ(plot_test::Binary_groups(t.output), plot_test::Ascii_groups(Expected_ascii_file()));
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
