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
#include <optional>
#include <string>
#include <string_view>

#include "common/core/counter.h"
#include "common/core/outbuf.h"
#include "slide/convert.h"
#include "slide/error.h"
#include "slide/operations.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {
namespace {

constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
constexpr int kLayers = 17;

// AutoCAD colour 0..255 as a layer 1..16.
int FoldColour(int colour) {
  while (colour > 16) colour -= 16;
  return colour == 0 ? 16 : colour;
}

char* LayerName(char* p, int layer) {
  if (layer >= 10) {
    *p++ = '1';
    layer -= 10;
  }
  *p++ = static_cast<char>('0' + layer);
  return p;
}

// One conversion: the output, the encoding, the y factor and its prepared
// coordinate texts, and the counter it reports to.
class DxfWriter {
 public:
  DxfWriter(OutBuf& out, bool binary, ConsoleCounter* lines) : out_(out), binary_(binary), lines_(lines) {}

  void Write(SlideReader& reader) {
    SlideHeader header;
    reader.ReadHeader(&header);  // an incomplete header reads as an empty slide
    y_scale_ = PixelHeight(header);
    if (!binary_) coordinates_.emplace(y_scale_);

    if (binary_) out_.Put(kBinarySentinel);
    WriteTables();
    if (binary_)
      WriteEntities<true>(reader);
    else
      WriteEntities<false>(reader);
    Str(0, "ENDSEC");
    Str(0, "EOF");
    Count(2);
  }

 private:
  void Count(int n) {
    if (lines_) lines_->Add(n);
  }

  // One group of the tables in either encoding. Reals carry their text form,
  // which is how the text encoding writes them.
  void Str(int code, std::string_view value) {
    if (binary_) {
      out_.Put(static_cast<char>(code));
      out_.Put(value);
      out_.Put('\0');
      return;
    }
    Code(code);
    out_.Put(value);
    out_.Put("\r\n");
  }
  void Int(int code, std::int16_t value) {
    if (binary_) {
      using namespace outbuf;
      out_.End(LE16(Byte(out_.Begin(3), static_cast<std::uint8_t>(code)), static_cast<std::uint16_t>(value)));
      return;
    }
    Code(code);
    out_.PutInt(value);
    out_.Put("\r\n");
  }
  void Real(int code, double value, std::string_view text) {
    if (binary_) {
      using namespace outbuf;
      out_.End(Double(Byte(out_.Begin(9), static_cast<std::uint8_t>(code)), value));
      return;
    }
    Str(code, text);
  }
  void Code(int code) {
    out_.PutInt(code);
    out_.Put("\r\n");
  }

  void WriteTables() {
    Str(0, "SECTION");
    Str(2, "TABLES");
    Str(0, "TABLE");
    Str(2, "LAYER");
    Int(70, kLayers);
    Count(1);
    for (int i = 0; i < kLayers; ++i) {
      Str(0, "LAYER");
      Str(2, std::to_string(i));
      Int(70, 0);
      Count(1);
      Int(62, static_cast<std::int16_t>(i == 0 ? 7 : i == 16 ? 0 : i));
      Str(6, "CONTINUOUS");
      Count(1);
    }
    Str(0, "ENDTAB");
    Str(0, "TABLE");
    Str(2, "STYLE");
    Int(70, 1);
    Str(0, "STYLE");
    Str(2, "STANDARD");
    Int(70, 0);
    Real(40, 0.0, "0.0");
    Real(41, 1.0, "1.0");
    Real(50, 0.0, "0.0");
    Int(71, 0);
    Real(42, 0.2, "0.2");
    Str(3, "TXT");
    Str(4, "");
    Count(15);
    Str(0, "ENDTAB");
    Str(0, "ENDSEC");
    Str(0, "SECTION");
    Str(2, "ENTITIES");
    Count(4);
  }

  // A LINE: binary groups (the code as one byte, then the value) with the
  // exact doubles, or text with the prepared integers.
  template <bool Binary>
  void Line(int layer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    using namespace outbuf;
    if constexpr (Binary) {
      char* p = out_.Begin(64);
      p = Lit(p, "\0LINE\0\x08");
      p = LayerName(p, layer);
      p = Byte(p, 0);
      p = Double(Byte(p, 10), x1);
      p = Double(Byte(p, 20), y1 * y_scale_);
      p = Double(Byte(p, 11), x2);
      p = Double(Byte(p, 21), y2 * y_scale_);
      out_.End(p);
    } else {
      const CoordinateText& c = *coordinates_;
      char* p = out_.Begin(128);
      p = Lit(p, "0\r\nLINE\r\n8\r\n");
      p = LayerName(p, layer);
      p = Lit(p, "\r\n10\r\n");
      p = c.X(p, x1);
      p = Lit(p, "\r\n20\r\n");
      p = c.Y(p, y1);
      p = Lit(p, "\r\n11\r\n");
      p = c.X(p, x2);
      p = Lit(p, "\r\n21\r\n");
      p = c.Y(p, y2);
      p = Lit(p, "\r\n");
      out_.End(p);
    }
  }

  // The ENTITIES section's LINEs, one record at a time.
  template <bool Binary>
  void WriteEntities(SlideReader& reader) {
    int layer = 0;
    for (;;) {
      const SlideRecord& r = reader.Next();
      switch (r.kind) {
        case RecordKind::Vector:
        case RecordKind::OffsetVector:
        case RecordKind::CommonEndpoint:
          Line<Binary>(layer, r.from.x, r.from.y, r.to.x, r.to.y);
          Count(1);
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
            Line<Binary>(layer, a.x, a.y, b.x, b.y);
          }
          Count(n);
          break;
        }
        case RecordKind::End:
          return;
      }
      // A full disk: nothing more can reach the file.
      if (out_.failed()) return;
    }
  }

  OutBuf& out_;
  const bool binary_;
  ConsoleCounter* const lines_;
  double y_scale_ = 1.0;
  std::optional<CoordinateText> coordinates_;  // text encoding only
};

}  // namespace

void WriteDxf(SlideReader& reader, OutBuf& out, bool binary, ConsoleCounter* lines) {
  DxfWriter(out, binary, lines).Write(reader);
}

void Sld_2_dxf() {
  ConversionFiles files;
  std::string dxffile;
  if (!OpenConversion(".DXF", &dxffile, kErrOpenDxf, &files)) return;
  OutBuf out(files.stream);
  ConsoleCounter* const lines = prog.MenuMode ? nullptr : &prog.lines_written;
  if (lines) lines->Begin("Lines written:");
  SlideReader reader(files.slide.get());
  WriteDxf(reader, out, prog.BinDxfFlag != 0, lines);
  if (lines) lines->Finish();
  FinishConversion(files, out, dxffile);
}

}  // namespace slide
