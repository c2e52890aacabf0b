#include "plot/core/dxfwrite.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace plot {
namespace {

constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

struct LineTypeRow {
  const char* name;
  const char* description;
  int elements;
  float length;
  std::array<float, 6> element;
};

const LineTypeRow kLineTypes[kLineTypeCount] = {
    {"CONTINUOUS", "Solid line", 0, 0.0f, {}},
    {"DOT", "..................", 2, 0.25f, {0.0f, -0.25f}},
    {"HIDDEN", "_ _ _ _ _ _ _ _ _ ", 2, 0.375f, {0.25f, -0.25f}},
    {"DASHED", "__ __ __ __ __ __ ", 2, 0.75f, {0.5f, -0.25f}},
    {"DASHDOT", "__ . __ . __ . __ ", 4, 1.0f, {0.5f, -0.25f, 0.0f, -0.25f}},
    {"CENTER", "____ _ ____ _ ____", 4, 2.0f, {1.25f, -0.25f, 0.25f, -0.25f}},
    {"PHANTOM", "_____ _ _ _____ _ ", 6, 2.5f, {1.25f, -0.25f, 0.25f, -0.25f, 0.25f, -0.25f}},
    {"BORDER", "__ __ . __ __ . __", 6, 1.75f, {0.5f, -0.25f, 0.5f, -0.25f, 0.0f, -0.25f}},
    {"DIVIDE", "__ . . __ . . __ .", 6, 1.25f, {0.5f, -0.25f, 0.0f, -0.25f, 0.0f, -0.25f}},
};

constexpr std::uint8_t kJustification[kLabelOrigins] = {0, 0, 1, 2, 1, 4, 2, 1, 4, 2,
                                                         0, 0, 1, 2, 1, 4, 2, 1, 4, 2};

// Room for any group: the longest real is DBL_MAX in fixed notation.
constexpr std::size_t kRealRoom = 330;
constexpr std::size_t kEntityRoom = 4 * 64 + 128;  // a LINE's coordinates are at most ~60 characters each

// Below this many millionths the double product of a coordinate and the
// factor is within half a millionth of the exact product, so both print the
// same six decimals.
constexpr std::int64_t kExactLimit = 1'000'000'000'000'000;

}  // namespace

std::string_view Line_type_name(int line_type) {
  return line_type >= 0 && line_type < kLineTypeCount ? kLineTypes[line_type].name : kLineTypes[0].name;
}

int Label_justification(int label_origin) {
  return label_origin >= 0 && label_origin < kLabelOrigins ? kJustification[label_origin] : 0;
}

DxfWriter::DxfWriter(OutBuf& out, bool binary, float dxf_scale) : out_(out), binary_(binary), raw_scale_(dxf_scale) {
  double widened = dxf_scale;
  if (std::isfinite(dxf_scale)) {
    // The shortest text that reads back as the float; below 1e9 in fixed
    // notation, whose decimals tell whether the factor is exact.
    char text[64];
    const bool fixed = std::fabs(dxf_scale) < 1e9f;
    const auto r = fixed ? std::to_chars(text, text + sizeof text, dxf_scale, std::chars_format::fixed)
                         : std::to_chars(text, text + sizeof text, dxf_scale);
    if (r.ec == std::errc()) {
      std::from_chars(text, r.ptr, widened);
      const char* dot = static_cast<const char*>(std::memchr(text, '.', static_cast<std::size_t>(r.ptr - text)));
      if (fixed && (!dot || r.ptr - dot - 1 <= 6)) {
        exact_ = true;
        micro_ = std::llround(widened * 1e6);
      }
    }
  }
  scale_ = widened;
}

char* DxfWriter::Code(char* p, int code) {
  if (binary_) return outbuf::Byte(p, static_cast<std::uint8_t>(code));
  if (code < 100) *p++ = ' ';
  if (code < 10) *p++ = ' ';
  p = outbuf::Int(p, code);
  return outbuf::Lit(p, "\r\n");
}

char* DxfWriter::String(char* p, int code, std::string_view text) {
  p = Code(p, code);
  p = outbuf::Str(p, text);
  return binary_ ? outbuf::Byte(p, 0) : outbuf::Lit(p, "\r\n");
}

char* DxfWriter::Real(char* p, int code, double value) {
  p = Code(p, code);
  if (binary_) return outbuf::Double(p, value);
  p = std::to_chars(p, p + kRealRoom, value, std::chars_format::fixed, 6).ptr;
  return outbuf::Lit(p, "\r\n");
}

char* DxfWriter::Coordinate(char* p, int code, std::int32_t units) {
  if (binary_ || !exact_) return Real(p, code, static_cast<double>(units) * scale_);
  const __int128 wide = static_cast<__int128>(units) * micro_;
  if (wide >= kExactLimit || wide <= -kExactLimit) return Real(p, code, static_cast<double>(units) * scale_);
  const auto v = static_cast<std::int64_t>(wide);
  p = Code(p, code);
  std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
  // Integer and six-digit fraction of the exact product; zero has no sign.
  if (v < 0) *p++ = '-';
  p = std::to_chars(p, p + 24, u / 1000000).ptr;
  *p++ = '.';
  std::uint32_t frac = static_cast<std::uint32_t>(u % 1000000);
  for (int i = 5; i >= 0; --i) {
    p[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  p += 6;
  return outbuf::Lit(p, "\r\n");
}

char* DxfWriter::Layer(char* p, std::int32_t layer) {
  p = Code(p, 8);
  p = outbuf::Int(p, layer);
  return binary_ ? outbuf::Byte(p, 0) : outbuf::Lit(p, "\r\n");
}

void DxfWriter::Dxf_string(int code, std::string_view text) {
  if (text.size() + 16 > OutBuf::kMaxReserve) {
    out_.End(Code(out_.Begin(8), code));
    out_.Put(text);
    out_.End(binary_ ? outbuf::Byte(out_.Begin(1), 0) : outbuf::Lit(out_.Begin(2), "\r\n"));
    return;
  }
  out_.End(String(out_.Begin(text.size() + 16), code, text));
}

void DxfWriter::Dxf_int(int code, std::int16_t value) {
  char* p = Code(out_.Begin(32), code);
  if (binary_) {
    p = outbuf::LE16(p, static_cast<std::uint16_t>(value));
  } else {
    p = outbuf::Int(p, value);
    p = outbuf::Lit(p, "\r\n");
  }
  out_.End(p);
}

void DxfWriter::Dxf_real(int code, double value) { out_.End(Real(out_.Begin(kRealRoom + 16), code, value)); }

void DxfWriter::Write_dxf_header(PlotPoint out_low, PlotPoint out_high) {
  if (binary_) out_.Put(kBinarySentinel);
  Dxf_string(0, "SECTION");
  Dxf_string(2, "HEADER");
  Dxf_string(9, "$LTSCALE");
  const float width = static_cast<float>(static_cast<double>(out_high.x) - out_low.x);
  const float scale_as_float = static_cast<float>(width / 20.0f * raw_scale_);
  Dxf_real(40, scale_as_float);
  Dxf_string(0, "ENDSEC");
  Dxf_string(0, "SECTION");
  Dxf_string(2, "TABLES");
  Dxf_string(0, "TABLE");
  Dxf_string(2, "LAYER");
  Dxf_int(70, 17);
  for (int i = 0; i < 16; ++i) {
    Dxf_string(0, "LAYER");
    char name[4];
    Dxf_string(2, std::string_view(name, static_cast<std::size_t>(std::to_chars(name, name + 4, i).ptr - name)));
    Dxf_int(70, 0);
    Dxf_int(62, static_cast<std::int16_t>(i == 0 ? 7 : i));
    Dxf_string(6, "CONTINUOUS");
  }
  Dxf_string(0, "ENDTAB");
  Dxf_string(0, "TABLE");
  Dxf_string(2, "LTYPE");
  Dxf_int(70, kLineTypeCount);
  for (const LineTypeRow& t : kLineTypes) {
    Dxf_string(0, "LTYPE");
    Dxf_string(2, t.name);
    Dxf_int(70, 64);
    Dxf_string(3, t.description);
    Dxf_int(72, 65);
    Dxf_int(73, static_cast<std::int16_t>(t.elements));
    Dxf_real(40, t.length);
    for (int i = 0; i < t.elements; ++i) Dxf_real(49, t.element[static_cast<std::size_t>(i)]);
  }
  Dxf_string(0, "ENDTAB");
  Dxf_string(0, "TABLE");
  Dxf_string(2, "STYLE");
  Dxf_int(70, 1);
  Dxf_string(0, "STYLE");
  Dxf_string(2, "STANDARD");
  Dxf_int(70, 0);
  Dxf_real(40, 0.0);
  Dxf_real(41, 1.0);
  Dxf_real(50, 0.0);
  Dxf_int(71, 0);
  Dxf_real(42, 0.2);
  Dxf_string(3, "TXT");
  Dxf_string(4, "");
  Dxf_string(0, "ENDTAB");
  Dxf_string(0, "ENDSEC");
  Dxf_string(0, "SECTION");
  Dxf_string(2, "ENTITIES");
}

void DxfWriter::Write_dxf_trailer() {
  Dxf_string(0, "ENDSEC");
  Dxf_string(0, "EOF");
}

void DxfWriter::Write_dxf_line(std::int32_t layer, int line_type, PlotPoint from, PlotPoint to, bool fat,
                               std::int32_t thickness) {
  if (fat) {
    char* p = out_.Begin(2 * kRealRoom + kEntityRoom);
    p = String(p, 0, "POLYLINE");
    p = Layer(p, layer);
    p = Code(p, 66);
    p = binary_ ? outbuf::LE16(p, 1) : outbuf::Lit(p, "1\r\n");
    p = Coordinate(p, 10, 0);
    p = Coordinate(p, 20, 0);
    p = Coordinate(p, 30, 0);
    p = Coordinate(p, 40, thickness);
    p = Coordinate(p, 41, thickness);
    out_.End(p);
    p = out_.Begin(kEntityRoom);
    p = String(p, 0, "VERTEX");
    p = Layer(p, layer);
    p = Coordinate(p, 10, from.x);
    p = Coordinate(p, 20, from.y);
    p = String(p, 0, "VERTEX");
    p = Layer(p, layer);
    p = Coordinate(p, 10, to.x);
    p = Coordinate(p, 20, to.y);
    p = String(p, 0, "SEQEND");
    p = Layer(p, layer);
    out_.End(p);
    return;
  }
  char* p = out_.Begin(kEntityRoom);
  p = String(p, 0, "LINE");
  p = String(p, 6, Line_type_name(line_type));
  p = Layer(p, layer);
  p = Coordinate(p, 10, from.x);
  p = Coordinate(p, 20, from.y);
  p = Coordinate(p, 11, to.x);
  p = Coordinate(p, 21, to.y);
  out_.End(p);
}

void DxfWriter::Circle(std::int32_t layer, PlotPoint centre, std::int32_t radius) {
  char* p = out_.Begin(kEntityRoom);
  p = String(p, 0, "CIRCLE");
  p = Layer(p, layer);
  p = Coordinate(p, 10, centre.x);
  p = Coordinate(p, 20, centre.y);
  p = Coordinate(p, 40, radius);
  out_.End(p);
}

void DxfWriter::Arc(std::int32_t layer, PlotPoint centre, std::int32_t radius, double start, double end) {
  char* p = out_.Begin(2 * kRealRoom + kEntityRoom);
  p = String(p, 0, "ARC");
  p = Layer(p, layer);
  p = Coordinate(p, 10, centre.x);
  p = Coordinate(p, 20, centre.y);
  p = Coordinate(p, 40, radius);
  p = Real(p, 50, start);
  p = Real(p, 51, end);
  out_.End(p);
}

void DxfWriter::Begin_text(std::int32_t layer, PlotPoint at, double height) {
  char* p = out_.Begin(kRealRoom + kEntityRoom);
  p = String(p, 0, "TEXT");
  p = Layer(p, layer);
  p = Coordinate(p, 10, at.x);
  p = Coordinate(p, 20, at.y);
  p = Real(p, 40, height * scale_);
  p = Code(p, 1);
  out_.End(p);
}

void DxfWriter::Text_char(unsigned char c) {
  if (c != 0) out_.Put(static_cast<char>(c));
}

void DxfWriter::End_text(double angle, int justification, PlotPoint align) {
  char* p = out_.Begin(2 * kRealRoom + kEntityRoom);
  p = binary_ ? outbuf::Byte(p, 0) : outbuf::Lit(p, "\r\n");
  if (angle != 0.0) p = Real(p, 50, angle);
  p = Code(p, 72);
  if (binary_) {
    p = outbuf::LE16(p, static_cast<std::uint16_t>(justification));
  } else {
    p = outbuf::Int(p, justification);
    p = outbuf::Lit(p, "\r\n");
  }
  if (justification != 0) {
    p = Coordinate(p, 11, align.x);
    p = Coordinate(p, 21, align.y);
  }
  out_.End(p);
}

}  // namespace plot
