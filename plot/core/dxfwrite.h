// The DXF drawing the translator writes from a plot: header with the line-type
// scale, the LAYER, LTYPE and STYLE tables, one entity per drawn segment,
// circle, arc and label, and the end of the file; as text (ASCII DXF, every
// line ending CR LF) or in AutoCAD's binary DXF encoding. Both encodings carry
// the same groups in the same order.
//
// Coordinates, radii, heights and widths are plotter units times the DXF
// scale factor; angles are degrees, unscaled. The factor is a float as the
// user typed it: it is widened through its shortest decimal form, so that
// 0.001 scales 43210 to 43.21 and not to 43.210002. In text, reals have six
// decimals; a coordinate is written as the exact decimal product when the
// factor has at most six decimals (the same text "%f" gives, without its
// cost), otherwise as the double product.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/core/outbuf.h"
#include "plot/core/emulation.h"

namespace plot {

inline constexpr int kLineTypeCount = 9;
inline constexpr int kLabelOrigins = 20;

// Name of a line type (the index is the plot's line-type number); outside
// 0..8 "CONTINUOUS".
std::string_view Line_type_name(int line_type);
// DXF horizontal justification (group 72) of a label origin; origins outside
// the table are left-justified.
int Label_justification(int label_origin);

class DxfWriter {
 public:
  // `out` receives everything; it outlives the writer.
  DxfWriter(OutBuf& out, bool binary, float dxf_scale);

  // One group in the writer's encoding.
  void Dxf_string(int code, std::string_view text);
  void Dxf_int(int code, std::int16_t value);
  void Dxf_real(int code, double value);

  // $LTSCALE is (high.x - low.x) / 20 * scale, in single precision.
  void Write_dxf_header(PlotPoint out_low, PlotPoint out_high);
  void Write_dxf_trailer();

  // One segment in plotter units: a LINE of the line type, or with `fat` a
  // two-vertex POLYLINE `thickness` plotter units wide (no line type).
  void Write_dxf_line(std::int32_t layer, int line_type, PlotPoint from, PlotPoint to, bool fat,
                      std::int32_t thickness);
  void Circle(std::int32_t layer, PlotPoint centre, std::int32_t radius);
  // Angles in degrees, counter-clockwise from start to end.
  void Arc(std::int32_t layer, PlotPoint centre, std::int32_t radius, double start, double end);

  // A TEXT entity, streamed: Begin_text writes the groups up to the text
  // group's code, Text_char each character of the text (NUL is dropped: the
  // binary encoding ends the string there), End_text the rest. `align` is
  // written when `justification` is not 0.
  void Begin_text(std::int32_t layer, PlotPoint at, double height);
  void Text_char(unsigned char c);
  void End_text(double angle, int justification, PlotPoint align);

  // Plotter units as a DXF length.
  double Scaled(double units) const { return units * scale_; }

 private:
  char* Code(char* p, int code);
  char* Real(char* p, int code, double value);
  char* Coordinate(char* p, int code, std::int32_t units);
  char* Layer(char* p, std::int32_t layer);
  char* String(char* p, int code, std::string_view text);

  OutBuf& out_;
  bool binary_;
  float raw_scale_;            // the factor as stored
  double scale_;               // the factor through its decimal form
  bool exact_ = false;         // the factor has at most six decimals:
  std::int64_t micro_ = 0;     // it is micro_ / 1e6
};

}  // namespace plot
