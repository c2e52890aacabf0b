// Slide to DXF (option c): every vector becomes a LINE, every solid fill the
// outline of its polygon, and the slide's colours become the layers "1" to
// "16" (lines before the first colour record go to layer "0").
//
// The file holds a LAYER and a STYLE table and the ENTITIES section, written
// either as text (each line ending CR LF, as DOS text mode wrote it) or as
// AutoCAD's binary DXF (one-byte group codes, values low byte first). Both
// encodings carry the same groups in the same order; in text the coordinates
// are integers (y x k truncated toward zero), in binary they are the exact
// doubles. k is the height of a slide pixel in units of its width
// (PixelHeight), so the DXF has the proportions the slide had on screen.
//
// The slide is read one record at a time and each LINE written as soon as
// its record is read: memory stays the same whatever the slide's size. A
// slide that ends without an end record (or inside one) ends the drawing
// there and still gives a complete DXF; one that ends inside its header gives
// the tables and an empty ENTITIES section. A level byte other than 1 or 2 is
// read with the new-format header layout.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {

void Put_group_string(int code, std::string_view value);
void Put_group_int(int code, std::int16_t value);
void Put_group_real(int code, double value);
void Put_line_entity(int layer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Count_lines(int n);

namespace {

constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
constexpr int kLayers = 17;

// The conversion in progress.
OutBuf* DXFFILE = nullptr;
double y_scale = 1.0;
const CoordinateText* coordinates = nullptr;  // text encoding


// AutoCAD colour 0..255 as a layer 1..16.
int FoldColour(int colour) {
  while (colour > 16) colour -= 16;
  return colour == 0 ? 16 : colour;
}

// One group of the tables in either encoding. Reals carry their text form,
// which is how the text encoding writes them.
class GroupWriter {
 public:
  explicit GroupWriter(bool binary) : binary_(binary) {}
  void Str(int code, std::string_view value) {
    if (binary_) {
      Put_group_string(code, value);
      return;
    }
    Code(code);
    DXFFILE->Put(value);
    DXFFILE->Put("\r\n");
  }
  void Int(int code, std::int16_t value) {
    if (binary_) {
      Put_group_int(code, value);
      return;
    }
    Code(code);
    DXFFILE->PutInt(value);
    DXFFILE->Put("\r\n");
  }
  void Real(int code, double value, std::string_view text) {
    if (binary_) {
      Put_group_real(code, value);
      return;
    }
    Str(code, text);
  }

 private:
  void Code(int code) {
    DXFFILE->PutInt(code);
    DXFFILE->Put("\r\n");
  }
  bool binary_;
};

void WriteTables(GroupWriter& g) {
  g.Str(0, "SECTION");
  g.Str(2, "TABLES");
  g.Str(0, "TABLE");
  g.Str(2, "LAYER");
  g.Int(70, kLayers);
  Count_lines(1);
  for (int i = 0; i < kLayers; ++i) {
    g.Str(0, "LAYER");
    g.Str(2, std::to_string(i));
    g.Int(70, 0);
    Count_lines(1);
    g.Int(62, static_cast<std::int16_t>(i == 0 ? 7 : i == 16 ? 0 : i));
    g.Str(6, "CONTINUOUS");
    Count_lines(1);
  }
  g.Str(0, "ENDTAB");
  g.Str(0, "TABLE");
  g.Str(2, "STYLE");
  g.Int(70, 1);
  g.Str(0, "STYLE");
  g.Str(2, "STANDARD");
  g.Int(70, 0);
  g.Real(40, 0.0, "0.0");
  g.Real(41, 1.0, "1.0");
  g.Real(50, 0.0, "0.0");
  g.Int(71, 0);
  g.Real(42, 0.2, "0.2");
  g.Str(3, "TXT");
  g.Str(4, "");
  Count_lines(15);
  g.Str(0, "ENDTAB");
  g.Str(0, "ENDSEC");
  g.Str(0, "SECTION");
  g.Str(2, "ENTITIES");
  Count_lines(4);
}

char* LayerName(char* p, int layer) {
  if (layer >= 10) {
    *p++ = '1';
    layer -= 10;
  }
  *p++ = static_cast<char>('0' + layer);
  return p;
}

// The text form of Put_line_entity.
void PutTextLine(int layer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  using namespace outbuf;
  char* p = DXFFILE->Begin(128);
  p = Lit(p, "0\r\nLINE\r\n8\r\n");
  p = LayerName(p, layer);
  p = Lit(p, "\r\n10\r\n");
  p = coordinates->X(p, x1);
  p = Lit(p, "\r\n20\r\n");
  p = coordinates->Y(p, y1);
  p = Lit(p, "\r\n11\r\n");
  p = coordinates->X(p, x2);
  p = Lit(p, "\r\n21\r\n");
  p = coordinates->Y(p, y2);
  p = Lit(p, "\r\n");
  DXFFILE->End(p);
}

}  // namespace

// Binary DXF groups: the code as one byte, then the value.
void Put_group_string(int code, std::string_view value) {
  DXFFILE->Put(static_cast<char>(code));
  DXFFILE->Put(value);
  DXFFILE->Put('\0');
}

void Put_group_int(int code, std::int16_t value) {
  using namespace outbuf;
  DXFFILE->End(LE16(Byte(DXFFILE->Begin(3), static_cast<std::uint8_t>(code)), static_cast<std::uint16_t>(value)));
}

void Put_group_real(int code, double value) {
  using namespace outbuf;
  DXFFILE->End(Double(Byte(DXFFILE->Begin(9), static_cast<std::uint8_t>(code)), value));
}

void Put_line_entity(int layer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  using namespace outbuf;
  char* p = DXFFILE->Begin(64);
  p = Lit(p, "\0LINE\0\x08");
  p = LayerName(p, layer);
  p = Byte(p, 0);
  p = Double(Byte(p, 10), x1);
  p = Double(Byte(p, 20), y1 * y_scale);
  p = Double(Byte(p, 11), x2);
  p = Double(Byte(p, 21), y2 * y_scale);
  DXFFILE->End(p);
}

void Count_lines(int n) {
  if (prog.MenuMode) return;
  prog.lines_written.Add(n);
}

namespace {

// The ENTITIES section's LINEs, one record at a time.
template <void (*line)(int, std::int16_t, std::int16_t, std::int16_t, std::int16_t)>
void WriteEntities(SlideReader& reader) {
  int layer = 0;
  for (;;) {
    const SlideRecord& r = reader.Next();
    switch (r.kind) {
      case RecordKind::Vector:
      case RecordKind::OffsetVector:
      case RecordKind::CommonEndpoint:
        line(layer, r.from.x, r.from.y, r.to.x, r.to.y);
        Count_lines(1);
        break;
      case RecordKind::Colour:
        layer = FoldColour(r.colour);
        break;
      case RecordKind::SolidFill: {
        // One LINE per edge, the closing one included: n vertices give n
        // LINEs (a single vertex one LINE of length 0, no vertex none).
        const int n = r.vertex_count;
        for (int i = 0; i < n; ++i) {
          const SlidePoint& a = r.vertices[i];
          const SlidePoint& b = r.vertices[(i + 1) % n];
          line(layer, a.x, a.y, b.x, b.y);
        }
        Count_lines(n);
        break;
      }
      case RecordKind::End:
        return;
    }
    // A full disk: nothing more can reach the file.
    if (DXFFILE->failed()) return;
  }
}

}  // namespace

void Sld_2_dxf() {
  ConversionFiles files;
  if (!OpenConversion(".DXF", &prog.dxffile, kErrOpenDxf, &files)) return;
  const bool binary = prog.BinDxfFlag != 0;
  OutBuf out(files.stream);
  DXFFILE = &out;
  struct Detach {
    ~Detach() {
      DXFFILE = nullptr;
      coordinates = nullptr;
    }
  } detach;
  if (!prog.MenuMode) prog.lines_written.Begin("Lines written:");

  SlideReader reader(files.slide.get());
  SlideHeader header;
  reader.ReadHeader(&header);  // an incomplete header reads as an empty slide
  y_scale = PixelHeight(header);
  const CoordinateText text(y_scale);
  coordinates = &text;

  if (binary) out.Put(kBinarySentinel);
  GroupWriter groups(binary);
  WriteTables(groups);

  if (binary)
    WriteEntities<Put_line_entity>(reader);
  else
    WriteEntities<PutTextLine>(reader);
  groups.Str(0, "ENDSEC");
  groups.Str(0, "EOF");
  Count_lines(2);

  if (!prog.MenuMode) prog.lines_written.Finish();
  FinishConversion(files, out, prog.dxffile);
}

}  // namespace slide
