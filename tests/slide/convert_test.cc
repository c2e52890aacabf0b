// The slide conversions, run end to end: slide to DXF (c, ASCII and binary),
// slide to HPGL (h, with End Point and Pen Order), and the format conversion
// (+ and -). Every DXF written here is read back by ezdxf.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/exit.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"
#include "tests/support/run.h"
#include "tools/slidegen.h"

namespace fs = std::filesystem;
using slidegen::SlideBuilder;
using testsupport::TempDir;

namespace {

const std::string kBannerLine = std::string("\n") + slide::kBanner;
const std::string kDone = "\n\nLanternbox has completed.\n";
// Compared as raw bytes at the head of each plot file. CommandsIn also uses its length to find
// where the countable commands begin.
const std::string kPreamble = "\x1b.(;\x1b.I81;;17:\x1b.N;19:";
// The converters' y factor for SlideBuilder's default header: a pixel's
// height in units of its width, High_x_dot / (High_y_dot x aspect).
const double kPixelHeight = 639.0 / (479.0 * (13333333 / 10000000.0));

using Bytes = std::vector<std::uint8_t>;

std::string FileText(const fs::path& p) { return testsupport::ReadText(p); }
Bytes FileBytes(const fs::path& p) {
  auto v = testsupport::ReadBytes(p);
  return Bytes(v.begin(), v.end());
}
void Write(const fs::path& p, const Bytes& b) { testsupport::WriteBytes(p, {b.begin(), b.end()}); }

// Runs the program with the directory as its current one, so that bare names such as "plan"
// resolve there. The input holds the answers to its questions. With the default empty input, a
// question meets end of input and the run ends with a non-zero status, so callers that leave it
// out must make sure no output file exists yet.
testsupport::RunResult Lantbx(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.input = input;
  return testsupport::Run(testsupport::LantbxPath(), args, o);
}

// LINE counts of DXF files as ezdxf reads them (-1: ezdxf refused the file).
std::vector<int> EzdxfLineCounts(const std::vector<fs::path>& files) {
  // ezdxf takes about a second per megabyte: the files are read in parallel.
  std::string script =
      "import sys, ezdxf\n"
      "from multiprocessing import Pool\n"
      "def count(p):\n"
      "    try:\n"
      "        return len(ezdxf.readfile(p).modelspace().query('LINE'))\n"
      "    except Exception as e:\n"
      "        print(p, e, file=sys.stderr)\n"
      "        return -1\n"
      "if __name__ == '__main__':\n"
      "    with Pool() as pool:\n"
      "        for n in pool.map(count, sys.argv[1:]):\n"
      "            print(n)\n";
  // With "-c" Python puts that word in sys.argv[0], so the file names start at sys.argv[1].
  std::vector<std::string> args = {"-c", script};
  for (const auto& f : files) args.push_back(f.string());
  auto r = testsupport::Run("/usr/bin/python3", args);
  // A file that ezdxf refuses does not change the exit status, because the script catches the
  // exception. It shows up as text on standard error and as a count of -1.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // pool.map returns results in the order of its arguments, so the n-th count belongs to the n-th
  // file even though the reading is parallel.
  std::vector<int> counts;
  std::istringstream in(r.out);
  for (int n; in >> n;) counts.push_back(n);
  return counts;
}

// The expected bytes of a DXF as the converter must write it, group by group.
class ExpectedDxf {
 public:
  // The constructor already writes everything up to the start of the entities. A caller then adds
  // lines in drawing order and calls Finish once, last. The y factor must be the one the slide's
  // own header gives.
  explicit ExpectedDxf(bool binary, double y_scale = kPixelHeight) : binary_(binary), y_scale_(y_scale) {
    // The length is passed explicitly because the text ends in a NUL byte that belongs to the
    // file: 18 letters and spaces, CR, LF, 0x1A and NUL make 22.
    if (binary_) s_.assign("AutoCAD Binary DXF\r\n\x1a\0", 22);
    Tables();
  }
  // A binary group is a one-byte code followed by the text and a NUL. A text group is two lines,
  // code and value, each ended by CR LF.
  ExpectedDxf& Str(int code, const std::string& v) {
    if (binary_) {
      s_ += static_cast<char>(code);
      s_ += v;
      s_ += '\0';
    } else {
      s_ += std::to_string(code) + "\r\n" + v + "\r\n";
    }
    return *this;
  }
  // Binary integers take 16 bits, low byte first, so 17 is written as 0x11 0x00. In text the
  // number is an ordinary string group.
  ExpectedDxf& Int(int code, int v) {
    if (binary_) {
      s_ += static_cast<char>(code);
      s_ += static_cast<char>(v & 0xFF);
      s_ += static_cast<char>((v >> 8) & 0xFF);
      return *this;
    }
    return Str(code, std::to_string(v));
  }
  // The caller supplies the text form separately because it can't be derived from the double
  // alone: table values keep a decimal such as "0.0", while coordinates are cut to integers.
  ExpectedDxf& Real(int code, double v, const std::string& text) {
    if (!binary_) return Str(code, text);
    s_ += static_cast<char>(code);
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Shifting takes the bytes from the lowest up, so the output order does not depend on the
    // machine running the test.
    for (int i = 0; i < 8; ++i) s_ += static_cast<char>(bits >> (8 * i));
    return *this;
  }
  // A coordinate: the exact double in binary, the truncated integer in text.
  ExpectedDxf& Coord(int code, double v) { return Real(code, v, std::to_string(static_cast<long>(std::trunc(v)))); }
  // Takes slide coordinates and scales only y. With the default factor, y = 300 becomes 300.156...
  // in binary and 300 in text. The order of the groups matters, as the result is compared byte for
  // byte.
  ExpectedDxf& Line(int layer, int x1, int y1, int x2, int y2) {
    ++lines_;
    Str(0, "LINE").Str(8, std::to_string(layer));
    Coord(10, x1).Coord(20, y1 * y_scale_).Coord(11, x2).Coord(21, y2 * y_scale_);
    return *this;
  }
  // Appends to the text already built, so a second call would repeat the two closing groups.
  std::string Finish() {
    Str(0, "ENDSEC").Str(0, "EOF");
    return s_;
  }
  int lines() const { return lines_; }

 private:
  void Tables() {
    Str(0, "SECTION").Str(2, "TABLES").Str(0, "TABLE").Str(2, "LAYER").Int(70, 17);
    // Seventeen layers, 0 to 16. A layer's colour is its own number, except that layer 0 gets 7
    // and layer 16 gets 0.
    for (int i = 0; i <= 16; ++i)
      Str(0, "LAYER").Str(2, std::to_string(i)).Int(70, 0).Int(62, i == 0 ? 7 : i == 16 ? 0 : i).Str(6, "CONTINUOUS");
    Str(0, "ENDTAB").Str(0, "TABLE").Str(2, "STYLE").Int(70, 1);
    Str(0, "STYLE").Str(2, "STANDARD").Int(70, 0);
    Real(40, 0.0, "0.0").Real(41, 1.0, "1.0").Real(50, 0.0, "0.0").Int(71, 0).Real(42, 0.2, "0.2");
    Str(3, "TXT").Str(4, "");
    Str(0, "ENDTAB").Str(0, "ENDSEC").Str(0, "SECTION").Str(2, "ENTITIES");
  }
  bool binary_;
  // Multiplies the y of both ends of a line; x is written as it stands in the slide.
  double y_scale_;
  std::string s_;
  int lines_ = 0;
};

// Every record kind, colours that fold to each end of the layer range, and
// coordinates whose scaled y sits just below an integer.
SlideBuilder EveryRecordKind(slidegen::Options o = {}) {
  SlideBuilder b(o);
  // The calls are in an order that matters, since offset records depend on the point left by the
  // record before them, and a colour holds until the next colour record.
  b.Vector(200, 100, 100, 300)      // layer 0: before any colour
      .Colour(17)                   // -> 1
      .OffsetVector(-5, -6, 7, 8)   // both offsets from (200, 100)
      .CommonEndpoint(10, -4)       // from the offset vector's from point
      .CommonEndpoint(3, 3)
      .Colour(0)                    // -> 16
      .SolidFill({{10, 10}, {50, 10}, {30, 40}})
      .Colour(255)                  // -> 15
      .Vector(1, 2, 3, 4)
      .Colour(32)                   // -> 16
      .Vector(5, 6, 7, 8)
      .Colour(16)                   // -> 16
      .Vector(9, 9, 9, 9)
      .Colour(7)
      .Vector(0, 479, 639, 0)
      .End();
  return b;
}

// The same drawing written out by hand in absolute coordinates, so that the converter's offset
// arithmetic and colour folding are checked against plain numbers.
std::string ExpectedEveryRecordKind(bool binary) {
  ExpectedDxf d(binary);
  // Offsets from (200, 100): (-5, -6) gives 195, 94 and (7, 8) gives 207, 108. The common endpoint
  // then adds (10, -4) to 195, 94, giving 205, 90, which becomes the start of the next one. Layers
  // match the low four bits of the colour with 0 read as 16: 17 gives 1, 255 gives 15, 32 gives
  // 16. The three fill vertices give three edges, the last one back to the first vertex.
  d.Line(0, 200, 100, 100, 300)
      .Line(1, 195, 94, 207, 108)
      .Line(1, 195, 94, 205, 90)
      .Line(1, 205, 90, 208, 93)
      .Line(16, 10, 10, 50, 10)
      .Line(16, 50, 10, 30, 40)
      .Line(16, 30, 40, 10, 10)
      .Line(15, 1, 2, 3, 4)
      .Line(16, 5, 6, 7, 8)
      .Line(16, 9, 9, 9, 9)
      .Line(7, 0, 479, 639, 0);
  return d.Finish();
}

TEST(SlideToDxf, AsciiAndBinaryAreExactAndEzdxfReadsThem) {
  TempDir t;
  Write(t / "PLAN.SLD", EveryRecordKind().bytes());
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    // The ".xyz" must be replaced, not kept. The "y" is needed in the second pass, where PLAN.DXF
    // from the first pass already exists; the first pass asks nothing.
    auto r = Lantbx(t, {binary ? "cb" : "c", "plan.xyz"}, "y");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string dxf = FileText(t / "PLAN.DXF");
    EXPECT_EQ(dxf, ExpectedEveryRecordKind(binary));
    // 56 groups of tables and end, one per LINE.
    const std::string counter = "\nLines written: 67" + kDone;
    // Without this guard the subtraction below would wrap round on short output and substr would
    // throw.
    ASSERT_GE(r.out.size(), counter.size());
    // Only the end is compared, because the second pass also prints the overwrite question and its
    // answer.
    EXPECT_EQ(r.out.substr(r.out.size() - counter.size()), counter);
    if (binary) {
      EXPECT_EQ(dxf.substr(0, 22), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
      // y = 300 x k is written whole: 300.156...
      const std::string g21 = std::string("\x15", 1);
      // The search text has NUL bytes at both ends, so its length of 6 is given. It finds the
      // first LINE, from (200, 100) to (100, 300), and then the group that holds its second y.
      size_t at = dxf.find(g21, dxf.find("\0LINE\0", 0, 6));
      double y;
      // Skips the one-byte group code. The double can start at any offset in the string, so it is
      // copied out and not read through a pointer.
      std::memcpy(&y, dxf.data() + at + 1, 8);
      EXPECT_DOUBLE_EQ(y, 300 * kPixelHeight);
      // Guards the constant as well: if kPixelHeight were 1, the comparison above would accept an
      // unscaled 300.
      EXPECT_GT(y, 300.15);
    } else {
      // The same coordinate in text form loses its fraction.
      EXPECT_NE(dxf.find("\r\n21\r\n300\r\n"), std::string::npos);
      // Text mode: no line feed without its carriage return.
      for (size_t i = 0; i < dxf.size(); ++i)
        if (dxf[i] == '\n') {
          ASSERT_TRUE(i > 0 && dxf[i - 1] == '\r') << "at " << i;
        }
    }
    // Kept under another name because the next pass overwrites PLAN.DXF, while ezdxf reads both
    // files together at the end.
    fs::copy_file(t / "PLAN.DXF", t / (binary ? "bin.dxf" : "ascii.dxf"));
  }
  EXPECT_EQ(EzdxfLineCounts({t / "ascii.dxf", t / "bin.dxf"}), (std::vector<int>{11, 11}));
}

// The converters' integer formatting against the library's.
TEST(OutBuf, IntegersAsToCharsWritesThem) {
  std::vector<std::int32_t> values;
  // Covers both signs and runs past the ends of the 16-bit range, where slide coordinates lie.
  for (int v = -70000; v <= 70000; ++v) values.push_back(v);
  // Steps from eight to nine digits and the two ends of the 32-bit range. The smallest value is
  // written as a subtraction because 2147483648 does not fit an int before its sign is applied.
  for (std::int32_t v : {99999999, 100000000, -99999999, -100000000, 123456789, 2147483647, -2147483647 - 1})
    values.push_back(v);
  for (std::int32_t v : values) {
    char want[16], got[16];
    // A position that Int counts but does not write would show up as an 'x'.
    std::memset(got, 'x', sizeof got);
    const size_t n = static_cast<size_t>(std::to_chars(want, want + sizeof want, v).ptr - want);
    // Int returns the position after the last character and the result is taken as a range, so no
    // closing NUL is expected. The longest value, -2147483648, takes 11 of the 16 characters.
    char* end = outbuf::Int(got, v);
    ASSERT_EQ(std::string(got, end), std::string(want, n));
  }
}

// Commands after the preamble; each ends in ';' and counts one.
int CommandsIn(const std::string& plt) {
  // The preamble counts as three commands although it holds four semicolons, so the loop starts
  // after it instead of counting from the beginning.
  int n = 3;
  for (size_t i = kPreamble.size(); i < plt.size(); ++i) n += plt[i] == ';';
  return n;
}

TEST(SlideToHpgl, CommandStringsForEachOptimisation) {
  // Square pixels: the y factor is 1.
  const slidegen::Options square{.level = 2, .high_byte_first = false, .high_x = 640, .high_y = 480, .aspect = 1.3333333};
  // The slide is 640 by 480 with square pixels. Height limits the fit: 7200 / 480 = 15 units per
  // pixel, and 10000 / 15 = 666.67 is cut to 666.
  const std::string head = kPreamble + "IN;SC0,666,0,480;";
  // Written even when nothing was plotted, as the case without a colour shows.
  const std::string tail = "PU;PA0,0;SP;";
  // Three segments in a row with colours 1, 2, 1. In slide order that takes three pen selections;
  // sorted by pen it takes two, which is the difference the first two cases show.
  auto colours121 = SlideBuilder(square).Colour(1).Vector(0, 0, 10, 0).Colour(2).Vector(10, 0, 20, 0).Colour(1).Vector(
      20, 0, 30, 0).End();
  struct Case {
    const char* name;
    const char* option;
    SlideBuilder slide;
    // Only the part between head and tail. In the End Point cases each line starts at whichever
    // end is nearer the pen: with the pen at 100,0 the line between 0,0 and 90,5 is begun at 90,5
    // and drawn back to 0,0. The pen position also carries over a pen change, so after 30,0 pen 2
    // starts its line at 20,0 and not at 10,0.
    std::string body;
  } cases[] = {
      {"each line lifts and lowers the pen", "h", colours121,
       "SP1;PU;PU;PA0,0;PD;PA10,0;SP2;PU;PU;PA10,0;PD;PA20,0;SP1;PU;PU;PA20,0;PD;PA30,0;"},
      {"pen order: two passes, each pen once", "hT", colours121,
       "SP1;PU;PU;PA0,0;PD;PA10,0;PU;PA20,0;PD;PA30,0;SP2;PU;PU;PA10,0;PD;PA20,0;"},
      {"colours 7 and 13 are pen 1, colour 0 pen 0", "h",
       SlideBuilder(square).Colour(7).Vector(1, 1, 2, 2).Colour(13).Vector(3, 3, 4, 4).Colour(0).Vector(5, 5, 6, 6).End(),
       "SP1;PU;PU;PA1,1;PD;PA2,2;SP1;PU;PU;PA3,3;PD;PA4,4;SP0;PU;PU;PA5,5;PD;PA6,6;"},
      {"records before the first colour are not plotted", "h",
       SlideBuilder(square).Vector(1, 1, 2, 2).Colour(3).Vector(3, 3, 4, 4).End(), "SP3;PU;PU;PA3,3;PD;PA4,4;"},
      {"no colour at all", "hET", SlideBuilder(square).Vector(1, 1, 2, 2).CommonEndpoint(1, 1).End(), ""},
      {"pen 0 leaves the pass free for the next pen", "hT",
       SlideBuilder(square).Colour(0).Vector(1, 1, 2, 2).Colour(2).Vector(3, 3, 4, 4).Colour(3).Vector(5, 5, 6, 6).End(),
       "SP0;PU;PU;PA1,1;PD;PA2,2;SP2;PU;PU;PA3,3;PD;PA4,4;SP3;PU;PU;PA5,5;PD;PA6,6;"},
      {"end point: a chain is one PD and a run of PA", "hE",
       SlideBuilder(square).Colour(1).Vector(100, 100, 50, 50).CommonEndpoint(10, 0).CommonEndpoint(0, 10).End(),
       "SP1;PU;PA50,50;PD;PA100,100;PA110,100;PA110,110;"},
      {"end point: a line drawn backwards, the next starts at its to point", "hE",
       SlideBuilder(square).Colour(1).Vector(0, 0, 100, 0).CommonEndpoint(90, 5).CommonEndpoint(10, -5).End(),
       "SP1;PU;PD;PA100,0;PU;PA90,5;PD;PA0,0;PU;PA90,5;PD;PA100,0;"},
      {"end point: a fill outline", "hE", SlideBuilder(square).Colour(1).SolidFill({{10, 10}, {20, 10}, {20, 20}}).End(),
       "SP1;PU;PU;PA10,10;PD;PA20,10;PA20,20;PA10,10;"},
      {"fill outline without end point", "h", SlideBuilder(square).Colour(1).SolidFill({{10, 10}, {20, 10}, {20, 20}}).End(),
       "SP1;PU;PU;PA10,10;PD;PA20,10;PD;PA20,20;PU;PA20,20;PD;PA10,10;"},
      {"both: the pen stays where the first pass left it", "hET",
       SlideBuilder(square).Colour(1).CommonEndpoint(10, 0).Colour(2).CommonEndpoint(10, 0).Colour(1).CommonEndpoint(10, 0).End(),
       "SP1;PU;PD;PA10,0;PU;PA20,0;PD;PA30,0;SP2;PU;PA20,0;PD;PA10,0;"},
  };
  TempDir t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(t / "PLAN.SLD", c.slide.bytes());
    // Removed so that the next case is not asked about overwriting; no answer is supplied.
    fs::remove(t / "PLAN.PLT");
    auto r = Lantbx(t, {c.option, "plan"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string plt = FileText(t / "PLAN.PLT");
    EXPECT_EQ(plt, head + c.body + tail);
    EXPECT_EQ(r.out, kBannerLine + "\nCommands written: " + std::to_string(CommandsIn(plt)) + kDone);
  }
}

TEST(SlideToHpgl, ScaleFollowsTheTighterDirection) {
  // y is scaled by k = High_x_dot / (High_y_dot x aspect) in the lines and
  // in the fit to the 10000 x 7200 area alike.
  struct Case {
    slidegen::Options o;
    // Expected limits are the plot area divided by the units per pixel, cut to integers. For k =
    // 4/3 the height is 480 x 4/3 = 640, so 7200 / 640 = 11.25 units and 10000 / 11.25 gives 888.
    // With a height of 0 only the width counts: 10000 / 640 = 15.625, and 7200 / 15.625 gives 460.
    const char* sc;
    int y;  // trunc(300 x k)
  } cases[] = {
      // Square pixels (k = 1): y decides, 7200 / 480 = 15.
      {{.high_x = 640, .high_y = 480, .aspect = 1.3333333}, "SC0,666,0,480;", 300},
      // A 640 x 480 screen said to be square: pixels 4/3 as high as wide.
      {{.high_x = 640, .high_y = 480, .aspect = 1.0}, "SC0,888,0,640;", 400},
      // Tall pixel grid on a square screen: k = 0.1, x decides.
      {{.high_x = 100, .high_y = 1000, .aspect = 1.0}, "SC0,138,0,100;", 30},
      // No usable ratio or extent: k = 1.
      {{.high_x = 640, .high_y = 480, .aspect = 0.0}, "SC0,666,0,480;", 300},
      {{.level = 1, .high_x = 640, .high_y = 480, .aspect = -2.0}, "SC0,666,0,480;", 300},
      {{.level = 1, .high_x = 640, .high_y = 480, .aspect = std::nan("")}, "SC0,666,0,480;", 300},
      {{.high_x = 640, .high_y = 0, .aspect = 1.3333333}, "SC0,640,0,460;", 300},
  };
  TempDir t;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sc) + " aspect " + std::to_string(c.o.aspect));
    // A horizontal line, so both of its points must show the same scaled y.
    Write(t / "PLAN.SLD", SlideBuilder(c.o).Colour(1).Vector(0, 300, 10, 300).End().bytes());
    fs::remove(t / "PLAN.PLT");
    ASSERT_EQ(Lantbx(t, {"h", "plan"}).status, 0);
    const std::string y = std::to_string(c.y);
    EXPECT_EQ(FileText(t / "PLAN.PLT"), kPreamble + "IN;" + c.sc + "SP1;PU;PU;PA0," + y + ";PD;PA10," + y + ";PU;PA0,0;SP;");
  }
}

TEST(SlideFormat, NewToOldToNewGivesTheSlideBack) {
  TempDir t;
  Bytes original = EveryRecordKind().Raw({0x11, 0x22, 0x33}).bytes();  // bytes after the end record too
  // In the new format the ratio is a 32-bit integer, ten million times its value, low byte first.
  // The test depends on this exact number for the comparison with 1.3333333 further down.
  ASSERT_EQ(original[23] | original[24] << 8 | original[25] << 16 | original[26] << 24, 13333333);
  Write(t / "PLAN.SLD", original);

  auto r = Lantbx(t, {"-", "plan"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kBannerLine + "\nConverting Slide..." + kDone);
  Bytes old = FileBytes(t / "PLAN.SLD");
  // The old header takes 34 bytes and the new one 31, so the file grows by three whatever the
  // records are.
  ASSERT_EQ(old.size(), original.size() + 3);
  EXPECT_EQ(old[18], 1);
  // At the same offset the old format holds the ratio as an eight-byte double.
  double aspect;
  std::memcpy(&aspect, old.data() + 23, 8);
  EXPECT_EQ(aspect, 1.3333333);
  // Everything behind the header has to be carried over untouched, including the three bytes after
  // the end record.
  EXPECT_EQ(Bytes(old.begin() + 34, old.end()), Bytes(original.begin() + 31, original.end()));
  // A successful conversion leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));

  r = Lantbx(t, {"+", "plan"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The round trip is compared whole, so a rounding error in the ratio or a lost trailing byte
  // would fail here.
  EXPECT_EQ(FileBytes(t / "PLAN.SLD"), original);
}

TEST(SlideFormat, HighByteFirstSlidesConvertAsTheirLowByteFirstTwins) {
  // Wrong fill counts and a record kind of 0x80 and up (a from x of 32,768 or
  // more) in both byte orders.
  auto slide = [&](bool high_first) {
    slidegen::Options o;
    o.high_byte_first = high_first;
    SlideBuilder b(o);
    // The fill states 4 vertices but has 3. The x of -30000 is stored as 0x8AD0, whose high byte
    // 0x8A stands where other records have their kind, and it must still be read as a vector.
    b.Colour(3).SolidFill({{1, 1}, {9, 1}, {5, 5}}, 4).Vector(-30000, 5, 6, 7).CommonEndpoint(-3, 2);
    b.Vector(200, 100, 100, 300).Colour(17).OffsetVector(-5, -6, 7, 8).SolidFill({{10, 10}, {50, 10}}, 0).End();
    // These bytes lie after the end record and are not words, so the conversion must not swap
    // them.
    b.Raw({0xAB, 0xCD});
    return b.bytes();
  };
  TempDir le, be;
  Write(le / "PLAN.SLD", slide(false));
  Write(be / "PLAN.SLD", slide(true));
  // If both builders wrote the same bytes, the comparisons below would pass without testing the
  // byte order.
  ASSERT_NE(FileBytes(le / "PLAN.SLD"), FileBytes(be / "PLAN.SLD"));

  // Both read as the same drawing.
  for (const char* option : {"c", "cb", "h", "hET"}) {
    SCOPED_TRACE(option);
    // "cb" and "hET" meet the output of "c" and "h" in the same directory, so the overwrite
    // question must be answered.
    ASSERT_EQ(Lantbx(le, {option, "plan"}, "y").status, 0);
    ASSERT_EQ(Lantbx(be, {option, "plan"}, "y").status, 0);
    const char* out = option[0] == 'c' ? "PLAN.DXF" : "PLAN.PLT";
    EXPECT_EQ(FileText(le / out), FileText(be / out));
  }
  // The old format is low byte first: both become the same file.
  ASSERT_EQ(Lantbx(le, {"-", "plan"}).status, 0);
  auto r = Lantbx(be, {"-", "plan"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FileBytes(be / "PLAN.SLD"), FileBytes(le / "PLAN.SLD"));
  // Draws from the converted files, to show that the format change kept them readable as well as
  // identical.
  ASSERT_EQ(Lantbx(be, {"c", "plan"}, "y").status, 0);
  ASSERT_EQ(Lantbx(le, {"c", "plan"}, "y").status, 0);
  EXPECT_EQ(FileText(be / "PLAN.DXF"), FileText(le / "PLAN.DXF"));
  // Fill 3, vector, common endpoint, vector, offset vector, fill 2.
  EXPECT_EQ(EzdxfLineCounts({be / "PLAN.DXF"}), std::vector<int>{9});
}

TEST(Conversions, ErrorsRefusalsAndOverwrites) {
  const Bytes new_slide = SlideBuilder().Colour(1).Vector(1, 2, 3, 4).End().bytes();
  Bytes level3 = new_slide;
  // Byte 18 is the format level. 1 is old and 2 is new, so 3 must be refused by both format
  // conversions.
  level3[18] = 3;
  // A recognisable content for files that must survive, and for files that an accepted overwrite
  // must replace.
  const Bytes old_text = {'o', 'l', 'd'};
  struct Case {
    std::string name;
    std::vector<std::string> args;
    // Keys typed at the overwrite question. In "xn" the x is answered with a bell and the question
    // waits on, then n refuses. Cases with a dangling link need no key: the name leads to no
    // existing file, so nothing is asked.
    std::string input;
    Bytes slide;  // PLAN.SLD, when not empty
    // Set-up beside the slide: "dangling" plants PLAN.DXF as a link to a
    // missing file, "link" as a link to OTHER (which exists), "old" writes
    // the output file, "dir" makes it a directory, "tempdir" makes
    // LANTBX.$$1 a directory.
    std::string plant;
    std::string output;  // PLAN.DXF or PLAN.PLT
    // 0 for a finished conversion, 1 for an error and 2 for a refused overwrite.
    int status;
    // The counters follow from the one-line slide: 56 + 1 = 57 for DXF. For the plot, 3 for the
    // preamble, then IN, SC, SP, PU, PU, PA, PD, PA and the closing PU, PA, SP make 14.
    std::string out;  // between the banner and the completion line
    std::string err;
  } cases[] = {
      {"c without slide", {"c"}, "", {}, "", "", 1, "", "\nError: Incorrect number of arguments.\n"},
      {"h with two", {"h", "a", "b"}, "", {}, "", "", 1, "", "\nError: Incorrect number of arguments.\n"},
      {"+ without slide", {"+"}, "", {}, "", "", 1, "", "\nError: Incorrect number of arguments.\n"},
      {"c missing slide", {"c", "missing.dwg"}, "", {}, "", "", 1, "", "\nError: Can't open slide file: MISSING.SLD.\n"},
      {"h missing slide", {"h", "missing"}, "", {}, "", "", 1, "", "\nError: Can't open slide file: MISSING.SLD.\n"},
      {"- missing slide", {"-", "missing"}, "", {}, "", "", 1, "", "\nError: Can't open slide file: MISSING.SLD.\n"},
      {"DXF name is a dangling link", {"c", "plan"}, "", new_slide, "dangling", "PLAN.DXF", 1, "",
       "\nError: Can't open .DXF file: PLAN.DXF.\n"},
      {"DXF name links to a file", {"cb", "plan"}, "y", new_slide, "link", "PLAN.DXF", 1,
       "\nOK to overwrite file: PLAN.DXF (Y/N)? Y", "\nError: Can't open .DXF file: PLAN.DXF.\n"},
      {"DXF name is a directory", {"c", "plan"}, "y", new_slide, "dir", "PLAN.DXF", 1,
       "\nOK to overwrite file: PLAN.DXF (Y/N)? Y", "\nError: Can't open .DXF file: PLAN.DXF.\n"},
      {"plot name is a dangling link", {"h", "plan"}, "", new_slide, "dangling", "PLAN.PLT", 1, "",
       "\nError: Can't open plot file: PLAN.PLT.\n"},
      {"plot name links to a file", {"hE", "plan"}, "y", new_slide, "link", "PLAN.PLT", 1,
       "\nOK to overwrite file: PLAN.PLT (Y/N)? Y", "\nError: Can't open plot file: PLAN.PLT.\n"},
      {"refused DXF overwrite", {"c", "plan"}, "xn", new_slide, "old", "PLAN.DXF", 2,
       "\nOK to overwrite file: PLAN.DXF (Y/N)? \aN", ""},
      {"refused plot overwrite", {"h", "plan"}, "N", new_slide, "old", "PLAN.PLT", 2,
       "\nOK to overwrite file: PLAN.PLT (Y/N)? N", ""},
      {"accepted DXF overwrite", {"c", "plan"}, "y", new_slide, "old", "PLAN.DXF", 0,
       "\nOK to overwrite file: PLAN.DXF (Y/N)? Y\nLines written: 57", ""},
      {"accepted plot overwrite", {"h", "plan"}, "Y", new_slide, "old", "PLAN.PLT", 0,
       "\nOK to overwrite file: PLAN.PLT (Y/N)? Y\nCommands written: 14", ""},
      {"+ on a new slide", {"+", "plan"}, "", new_slide, "", "", 1, "",
       "\nError: Slide file is already in desired format.\n"},
      {"level 3", {"-", "plan"}, "", level3, "", "", 1, "",
       "\nError: Slide file is neither old nor new format: PLAN.SLD.\n"},
      {"level 3, +", {"+", "plan"}, "", level3, "", "", 1, "",
       "\nError: Slide file is neither old nor new format: PLAN.SLD.\n"},
      {"header cut short", {"-", "plan"}, "", Bytes(new_slide.begin(), new_slide.begin() + 25), "", "", 1, "",
       "\nError: Slide file is neither old nor new format: PLAN.SLD.\n"},
      {"no level byte", {"+", "plan"}, "", Bytes(new_slide.begin(), new_slide.begin() + 18), "", "", 1, "",
       "\nError: Slide file is neither old nor new format: PLAN.SLD.\n"},
      {"temporary cannot be made", {"-", "plan"}, "", new_slide, "tempdir", "", 1, "",
       "\nError: Can't open temporary file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so that planted links and directories can't affect the next
    // one.
    TempDir t;
    if (!c.slide.empty()) Write(t / "PLAN.SLD", c.slide);
    // NOWHERE is never created. Opening the link for writing would normally create it, and the
    // program has to refuse instead.
    if (c.plant == "dangling") fs::create_symlink(t / "NOWHERE", t / c.output);
    if (c.plant == "link") {
      Write(t / "OTHER", old_text);
      fs::create_symlink(t / "OTHER", t / c.output);
    }
    if (c.plant == "old") Write(t / c.output, old_text);
    if (c.plant == "dir") fs::create_directory(t / c.output);
    if (c.plant == "tempdir") {
      fs::create_directory(t / "LANTBX.$$1");
      // A file inside keeps the directory from being removed as if it were an empty leftover.
      Write(t / "LANTBX.$$1" / "keep", old_text);
    }
    auto r = Lantbx(t, c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, kBannerLine + c.out + kDone);
    if (c.status == 0) {
      // Only the two accepted overwrites have status 0, and both began with the old text in place.
      EXPECT_NE(FileBytes(t / c.output), old_text);
    }
    // A failed or refused run leaves every file as it was.
    if (c.status != 0 && !c.slide.empty()) {
      EXPECT_EQ(FileBytes(t / "PLAN.SLD"), c.slide);
    }
    if (c.plant == "link" || (c.plant == "old" && c.status != 0)) {
      // For a link the file it points to is checked: the "y" was given, yet OTHER must not be
      // written through the link.
      EXPECT_EQ(FileBytes(t / (c.plant == "link" ? "OTHER" : c.output)), old_text);
      if (c.plant == "link") {
        // The link itself must also remain, neither deleted nor replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(t / c.output));
      }
    }
    if (c.plant == "tempdir") {
      EXPECT_EQ(FileBytes(t / "LANTBX.$$1" / "keep"), old_text);
    } else {
      // Holds for finished, failed and refused runs alike.
      EXPECT_FALSE(fs::exists(t / "LANTBX.$$1"));
    }
  }
}

// Slides that break the rules: each converts to a complete DXF and plot file
// with the lines given.
TEST(Conversions, BadSlidesGiveDefinedOutput) {
  // A builder without records gives the bare 31-byte header. Cutting it at 18 loses the level
  // byte, and cutting it at 25 splits the ratio, which starts at byte 23.
  const Bytes header = SlideBuilder().bytes();
  // Drops bytes from the end. A fill of three vertices is five records of 6 bytes, 30 in all:
  // dropping 9 leaves the opening and two whole vertices, so 2 lines; dropping 22 leaves the
  // opening and 2 bytes of the first vertex, so none.
  auto cut = [](const SlideBuilder& b, size_t drop) {
    Bytes v = b.bytes();
    v.resize(v.size() - drop);
    return v;
  };
  // Sets a colour first because plots leave out records before the first colour, and the DXF and
  // plot line counts would then differ. It adds no end record; the builder function decides that.
  auto with = [](auto build) {
    SlideBuilder b;
    b.Colour(1);
    build(b);
    return b.bytes();
  };
  // A fill as it stands in the file: opening record, vertex records, and
  // optionally no closing record.
  auto fill_records = [](SlideBuilder& b, int count, int vertices, bool closed) {
    // Written by hand, low byte first, so the stated count can disagree with the vertices that
    // follow. The y of 0xFFFF is -1, and a negative y sets the opening and closing records apart
    // from vertices. Count must stay below 256, as only its low byte is written.
    b.Raw({0x00, 0xFD, static_cast<std::uint8_t>(count), 0x00, 0xFF, 0xFF});
    for (int i = 0; i < vertices; ++i)
      b.Raw({0x00, 0xFD, static_cast<std::uint8_t>(10 + i), 0x00, static_cast<std::uint8_t>(5 * i), 0x00});
    if (closed) b.Raw({0x00, 0xFD, 0x00, 0x00, 0xFF, 0xFF});
  };
  Bytes level3 = with([](SlideBuilder& b) { b.Vector(1, 1, 2, 2).End(); });
  level3[18] = 3;
  struct Case {
    const char* name;
    Bytes slide;
    // Expected both as LINE entities in the two DXF files and as pen-down commands in the plain
    // plot. A fill gives one edge per kept vertex, so a missing closing record still gives 3, and
    // a vector after it makes 4.
    int lines;
  } cases[] = {
      {"cut before the level byte", Bytes(header.begin(), header.begin() + 18), 0},
      {"cut inside the aspect ratio", Bytes(header.begin(), header.begin() + 25), 0},
      {"only an end record", SlideBuilder().End().bytes(), 0},
      {"no end record", with([](SlideBuilder& b) { b.Vector(1, 1, 2, 2).CommonEndpoint(3, 3); }), 2},
      {"cut inside a vector", cut(SlideBuilder().Colour(1).Vector(1, 1, 2, 2).Vector(3, 3, 4, 4), 3), 1},
      {"cut inside an offset vector", cut(SlideBuilder().Colour(1).Vector(1, 1, 2, 2).OffsetVector(1, 1, 2, 2), 1), 1},
      {"cut inside a fill", cut(SlideBuilder().Colour(1).SolidFill({{1, 1}, {5, 1}, {5, 5}}), 9), 2},
      {"cut inside the first fill vertex", cut(SlideBuilder().Colour(1).SolidFill({{1, 1}, {5, 1}, {5, 5}}), 22), 0},
      {"fill of 0 vertices", with([](SlideBuilder& b) { b.SolidFill({}).Vector(1, 1, 2, 2).End(); }), 1},
      {"fill of 1 vertex: one edge of length 0", with([](SlideBuilder& b) { b.SolidFill({{7, 7}}).End(); }), 1},
      {"fill of 15 vertices keeps 10",
       with([&](SlideBuilder& b) {
         fill_records(b, 15, 15, true);
         b.End();
       }),
       10},
      {"fill counted 4 with 3 vertices",
       with([&](SlideBuilder& b) {
         fill_records(b, 4, 3, true);
         b.End();
       }),
       3},
      {"fill counted 0 with 3 vertices",
       with([&](SlideBuilder& b) {
         fill_records(b, 0, 3, true);
         b.End();
       }),
       3},
      {"fill counted 40000",
       with([&](SlideBuilder& b) {
         b.Raw({0x00, 0xFD, 0x40, 0x9C, 0xFF, 0xFF, 0x00, 0xFD, 3, 0, 4, 0, 0x00, 0xFD, 5, 0, 4, 0});
         b.Raw({0x00, 0xFD, 0, 0, 0xFF, 0xFF}).End();
       }),
       2},
      {"fill without closing record, then a vector",
       with([&](SlideBuilder& b) {
         fill_records(b, 3, 3, false);
         b.Vector(1, 1, 2, 2).End();
       }),
       4},
      {"fill runs into the end of the data",
       with([&](SlideBuilder& b) { fill_records(b, 3, 3, false); }), 3},
      {"kind byte 0x90 is a vector", with([](SlideBuilder& b) { b.Raw({0x10, 0x90, 1, 0, 2, 0, 3, 0}).End(); }), 1},
      {"level byte 3 reads as the new format", level3, 1},
  };
  TempDir t;
  std::vector<fs::path> dxfs;
  std::vector<int> want;
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(t / "PLAN.SLD", c.slide);
    // "cb" and "hET" overwrite what "c" and "h" have just written, as does every later case, hence
    // the "y".
    for (const char* option : {"c", "cb", "h", "hET"}) {
      SCOPED_TRACE(option);
      auto r = Lantbx(t, {option, "plan"}, "y");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      if (option[0] == 'c') {
        EXPECT_NE(r.out.find("\nLines written: " + std::to_string(56 + c.lines) + kDone), std::string::npos) << r.out;
        // Numbered by a running counter, since each case yields two DXF files and PLAN.DXF is
        // overwritten.
        fs::path keep = t / ("case" + std::to_string(k++) + ".dxf");
        fs::copy_file(t / "PLAN.DXF", keep);
        dxfs.push_back(keep);
        want.push_back(c.lines);
      } else {
        const std::string plt = FileText(t / "PLAN.PLT");
        // These 12 characters close a plot, so a damaged slide must not leave it broken off in the
        // middle.
        EXPECT_EQ(plt.substr(plt.size() - 12), "PU;PA0,0;SP;");
        if (option[1] == '\0') {
          // Without End Point every line costs one "PD;".
          int pd = 0;
          for (size_t at = 0; (at = plt.find("PD;", at)) != std::string::npos; ++at) ++pd;
          EXPECT_EQ(pd, c.lines);
        }
      }
    }
  }
  // One Python start for the whole table; file names and expected counts were added in pairs, so
  // the positions agree.
  EXPECT_EQ(EzdxfLineCounts(dxfs), want);
}

// An independent count of what a slide draws: vectors plus one edge per kept
// fill vertex, with the fill rule the converters use.
struct SlideCount {
  // Colour and end records add nothing here.
  long long lines = 0;
  // Stays false when the data run out before an end record.
  bool ended = false;
};

SlideCount CountSlide(const Bytes& d) {
  SlideCount c;
  // The level is byte 18, so at least 19 bytes are needed to read it. A shorter slide counts as
  // empty.
  if (d.size() < 19) return c;
  const bool old = d[18] == 1;
  size_t at = old ? 34 : 31;
  if (d.size() < at) return c;
  // Only the new format can be high byte first, marked by 0x12 at byte 29; old slides are read low
  // byte first.
  const bool be = !old && d[29] == 0x12;
  // The cast restores the sign: 0xFFFF becomes -1, which the search for a fill's closing record
  // depends on.
  auto word = [&](size_t i) {
    return static_cast<std::int16_t>(be ? (d[i] << 8 | d[i + 1]) : (d[i] | d[i + 1] << 8));
  };
  // The kind is the high byte of a record's first word, so its place depends on the byte order.
  auto kind = [&](size_t i) { return be ? d[i] : d[i + 1]; };
  while (at + 2 <= d.size()) {
    const std::uint8_t k = kind(at);
    if (k == 0xFC) {
      c.ended = true;
      return c;
    }
    // Record sizes by kind: offset vector 5, common endpoint 3, colour 2, fill record 6. Other
    // kinds are vectors of 8 bytes, 0x80 and up included, because there the byte is part of an x
    // coordinate.
    size_t size = k == 0xFB ? 5 : k == 0xFE ? 3 : k == 0xFF ? 2 : k == 0xFD ? 6 : 8;
    // A record cut off by the end of the data draws nothing.
    if (at + size > d.size()) return c;
    if (k == 0xFD) {
      // Passes the opening record without looking at its count; only the vertex records that
      // follow are counted.
      at += 6;
      int vertices = 0;
      while (at + 2 <= d.size() && kind(at) == 0xFD) {
        if (at + 6 > d.size()) {
          // A vertex cut short ends the data, but the vertices before it still count.
          at = d.size();
          break;
        }
        // A negative y marks the closing record, which is consumed but is not a vertex.
        const bool closing = word(at + 4) < 0;
        at += 6;
        if (closing) break;
        ++vertices;
      }
      // The outline returns to its start, so edges equal vertices: 3 give 3, and 15 are kept to
      // 10. A record of another kind that ended the loop is still unread, and the outer loop takes
      // it next.
      c.lines += std::min(vertices, 10);
      continue;
    }
    if (k != 0xFF) ++c.lines;
    at += size;
  }
  return c;
}

TEST(Corpus, EverySlideConvertsToDxfThatEzdxfReads) {
  const fs::path dir = testsupport::CorpusDir() / "slides";
  // The corpus is optional; without it the test is skipped, not failed.
  if (testsupport::CorpusDir().empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no corpus";
  TempDir t;
  std::vector<fs::path> dxfs;
  std::vector<int> want;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sld" && e.path().extension() != ".SLD") continue;
    SCOPED_TRACE(e.path().filename().string());
    const Bytes slide = FileBytes(e.path());
    const SlideCount count = CountSlide(slide);
    // Copied under one fixed name, so the names in the corpus play no part in the conversion.
    Write(t / "PLAN.SLD", slide);
    for (const char* option : {"c", "cb"}) {
      auto r = Lantbx(t, {option, "plan"}, "y");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find("\nLines written: " + std::to_string(56 + count.lines) + kDone), std::string::npos);
      // The option is part of the name because each slide gives a text and a binary file.
      fs::path keep = t / (e.path().stem().string() + option + ".dxf");
      fs::copy_file(t / "PLAN.DXF", keep);
      dxfs.push_back(keep);
      want.push_back(static_cast<int>(count.lines));
    }
  }
  EXPECT_EQ(EzdxfLineCounts(dxfs), want);
}

// The proportions: a real slide's DXF has the shape the slide had on screen.
// The DXF's extents (ezdxf's bounding box of the binary DXF) have the
// slide's height-to-width ratio times k = High_x_dot / (High_y_dot x aspect).
TEST(Corpus, DxfExtentsKeepTheSlidesProportions) {
  const fs::path dir = testsupport::CorpusDir() / "slides";
  if (testsupport::CorpusDir().empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no corpus";
  TempDir t;
  // The script prints width and height for each file, in argument order, with enough digits to
  // read the doubles back exactly.
  std::vector<std::string> args = {"-c",
                                   "import sys, ezdxf\n"
                                   "from ezdxf import bbox\n"
                                   "from multiprocessing import Pool\n"
                                   "def size(p):\n"
                                   "    e = bbox.extents(ezdxf.readfile(p).modelspace())\n"
                                   "    return '%r %r' % (e.size.x, e.size.y)\n"
                                   "if __name__ == '__main__':\n"
                                   "    with Pool() as pool:\n"
                                   "        print('\\n'.join(pool.map(size, sys.argv[1:])))\n"};
  // Grows in step with names and with the file arguments. A slide that is passed over must be left
  // out of all three, or results would be compared with the wrong slide.
  std::vector<double> want;  // slide height / width x k
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sld" && e.path().extension() != ".SLD") continue;
    // Measures the slide through the program's own reader. The file handle stays open for the
    // whole loop body because the reader works on it.
    dos::File f = dos::Open(e.path().string(), "rb");
    ASSERT_TRUE(f);
    slide::SlideReader reader(f.get());
    slide::SlideHeader h;
    ASSERT_TRUE(reader.ReadHeader(&h));
    // Starts inside out, at the far ends of the 16-bit range, so the first point sets all four
    // limits. A slide that draws nothing stays inside out and is passed over below.
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    auto take = [&](slide::SlidePoint p) {
      x0 = std::min<int>(x0, p.x), x1 = std::max<int>(x1, p.x);
      y0 = std::min<int>(y0, p.y), y1 = std::max<int>(y1, p.y);
    };
    for (;;) {
      const slide::SlideRecord& r = reader.Next();
      if (r.kind == slide::RecordKind::End) break;
      if (r.kind == slide::RecordKind::SolidFill) {
        // Fills have their points in the vertex list; from and to are used only for the line
        // records.
        for (int i = 0; i < r.vertex_count; ++i) take(r.vertices[static_cast<size_t>(i)]);
      } else if (r.kind != slide::RecordKind::Colour) {
        take(r.from);
        take(r.to);
      }
    }
    // A slide without width would divide by zero, and one without height would leave a tolerance
    // of zero.
    if (x1 <= x0 || y1 <= y0) continue;
    const std::string stem = e.path().stem().string();
    fs::copy_file(e.path(), t / (stem + ".SLD"));
    // Binary, because text coordinates lose their fractions and would distort the proportions of
    // small drawings.
    auto r = Lantbx(t, {"cb", stem}, "y");
    ASSERT_EQ(r.status, 0) << r.err;
    names.push_back(stem);
    want.push_back(static_cast<double>(y1 - y0) / (x1 - x0) * slide::PixelHeight(h));
    args.push_back((t / (stem + ".DXF")).string());
  }
  // Without a measurable slide the comparisons would never run, so that counts as a failure.
  ASSERT_FALSE(names.empty());
  auto r = testsupport::Run("/usr/bin/python3", args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    double w = 0, h = 0;
    ASSERT_TRUE(in >> w >> h);
    ASSERT_GT(w, 0);
    // Half a percent of the expected ratio: for 0.75 the measured value may differ by 0.00375.
    EXPECT_NEAR(h / w, want[i], want[i] * 0.005);
  }
}

// Conversions of different slides one after the other in one process (as a
// slide show or the menu runs them) write what each writes alone in a fresh
// process: no y factor, coordinate text, pen position, pen plotted or
// output of one carries into the next.
TEST(Conversions, OneAfterAnotherInOneProcessAsEachAlone) {
  // Other proportions, all six pens, a fill; B is the default header.
  SlideBuilder a({.high_x = 1023, .high_y = 767, .aspect = 1.0});
  // Colours 1 to 7 need six pens, as 7 is plotted with pen 1. For c = 1 the common endpoint runs
  // from 10, 699 to -30, 724, so negative coordinates are covered too.
  for (int c = 1; c <= 7; ++c) a.Colour(c).Vector(10 * c, 700 - c, 1000 - 3 * c, 20 * c).CommonEndpoint(-40, 25);
  a.SolidFill({{500, 500}, {600, 500}, {550, 600}}).End();
  const Bytes slides[] = {a.bytes(), EveryRecordKind().bytes()};
  const char* const names[] = {"A", "B"};

  for (const char* option : {"c", "cB", "h", "hE", "hT", "hET"}) {
    SCOPED_TRACE(option);
    const char* ext = option[0] == 'c' ? ".DXF" : ".PLT";
    std::vector<Bytes> alone;
    for (int i = 0; i < 2; ++i) {
      TempDir d;
      Write(d / (std::string(names[i]) + ".SLD"), slides[i]);
      // The directory is new, so no overwrite question comes and no input is needed.
      ASSERT_EQ(Lantbx(d, {option, names[i]}).status, 0);
      alone.push_back(FileBytes(d / (std::string(names[i]) + ext)));
    }

    // A, B, then A again, in this process.
    TempDir t;
    for (int i = 0; i < 2; ++i) Write(t / (std::string(names[i]) + ".SLD"), slides[i]);
    const fs::path cwd = fs::current_path();
    // The working directory belongs to the whole test process, so it is put back after the three
    // conversions.
    fs::current_path(t.path());
    // B after A shows what A leaves behind, and the second A shows what B leaves behind.
    for (int i : {0, 1, 0}) {
      // On the second A the output exists already. A question would wait on the test's own
      // standard input.
      fs::remove(t / (std::string(names[i]) + ext));
      slide::prog.argv = {"LANTBX", option, names[i]};
      testing::internal::CaptureStdout();
      int status = 0;
      try {
        // Sets the flags in the program record and leaves only the option letter in argv, as
        // Branch needs both before it runs.
        slide::prog.argv[1] = slide::Setflags(slide::prog.argv[1].c_str());
        slide::Branch();
      } catch (const slide::ProgramExit& e) {
        // An operation may end by throwing instead of returning. A plain return leaves the status
        // at 0.
        status = e.status;
      }
      // Empties the stdio buffer while the capture is still on, so this run's text does not appear
      // in later output.
      std::fflush(stdout);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(status, 0);
      EXPECT_EQ(FileBytes(t / (std::string(names[i]) + ext)), alone[static_cast<size_t>(i)]) << names[i];
    }
    fs::current_path(cwd);
  }
}

}  // namespace
