// The printer-driver kit: prints the graphics screen on a printer described
// by a 444-byte device description, in the printer's own language.
//
// The programs call nine operations, in this order:
//   reg_pdt(record, 1)      register the device description to print with
//   opn_prt(port, 1)        open "LPT1", "LPT2", "COM1".."COM4" through the
//                           port layer (a printer out of paper or offline
//                           does not open; a busy one gets a few seconds), or
//                           any other name as a file in the current
//                           directory, replaced whole at cls_prt; 0 = failed
//   pset_pg(orientation)    0 portrait, 1 landscape (the picture turned a
//                           quarter turn clockwise: the screen's top edge
//                           runs down the paper's right side)
//   pset_uclr(0, colour)    the screen colour that is paper (no dots); 0 by
//                           default
//   reg_sts_func(fn)        progress callback fn(done, total); nonzero stops
//   pset_scl(x, y)          printer dots per screen pixel along the screen's
//                           x and y axes, in thousandths; clamped to
//                           100..10000
//   q_dev()                 the registered description, as 16-bit words
//   prt_scr()               reads the screen through getpixel, in the order
//                           the paper is printed (top of the paper first),
//                           and sends the raster; the callback is called
//                           after each band with the screen rows (portrait)
//                           or columns (landscape) read so far
//   cls_prt(1)              closes the device; 0 when bytes were lost (a
//                           file target then keeps its old contents)
// A device that fails or takes no byte for the stall timeout ends prt_scr
// with kPrintWriteError; an aborted dump still ends its page (paper ejected,
// printer reset, PostScript completed with blank rows).
//
// Device description (444 bytes, 16-bit values little-endian):
//   offset size  field
//      0    60   name, NUL-terminated (pick lists show 31 characters)
//     60     2   horizontal resolution, dots per inch (word 30)
//     62     2   vertical resolution, dots per inch (word 31)
//     64     4   layout tag "PDT1" (a record without it is refused)
//     68     2   language (Language below)
//     70     2   ESC/P: the bit-image mode m of ESC * m
//     72     2   ESC/P: pins per pass, 8 or 24 (1 or 3 bytes a column)
//     74     2   printable width in dots (a longer line is cut)
//     76     2   page length in dots (PCL and PostScript page size; ESC/P
//                prints on endless paper and ignores it)
//     78     2   left margin in dots
//     80     2   top margin in dots
//     82    32   init: byte count, then bytes sent after opening
//    114    32   band end: byte count, then bytes sent after each pass
//   146    32   finish: byte count, then bytes sent before closing
//    178   266   reserved, zero
// The readable source of the shipped descriptions is data/printers.txt,
// built into LANTBX.PDL and QUILRN.PDL by tools/pdlc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace printkit {

inline constexpr std::size_t kDeviceSize = 444;
inline constexpr std::size_t kNameSize = 60;
inline constexpr std::size_t kSequenceSize = 32;  // count byte + 31 bytes

using DeviceRecord = std::array<std::uint8_t, kDeviceSize>;

enum class Language : std::uint16_t {
  kEscP9 = 1,       // Epson ESC/P, 9-pin bit images (ESC * m, 8 pins a pass)
  kEscP24 = 2,      // Epson ESC/P2, 24-pin bit images (ESC * m, 3 bytes a column)
  kPcl5 = 3,        // HP PCL 5 raster graphics (ESC * b # W rows)
  kPostScript = 4,  // a PostScript level 2 image of the screen
};

// Byte offsets of the fields above.
namespace field {
inline constexpr int kName = 0;
inline constexpr int kXdpi = 60;
inline constexpr int kYdpi = 62;
inline constexpr int kTag = 64;
inline constexpr int kLanguage = 68;
inline constexpr int kEscMode = 70;
inline constexpr int kPins = 72;
inline constexpr int kWidthDots = 74;
inline constexpr int kPageDots = 76;
inline constexpr int kLeftDots = 78;
inline constexpr int kTopDots = 80;
inline constexpr int kInit = 82;
inline constexpr int kBandEnd = 114;
inline constexpr int kFinish = 146;
}  // namespace field

// The fields in plain form; Encode/Decode convert.
struct Device {
  std::string name;
  int xdpi = 0, ydpi = 0;
  Language language = Language::kEscP9;
  int esc_mode = 0;
  int pins = 8;
  int width_dots = 0;
  int page_dots = 0;
  int left_dots = 0, top_dots = 0;
  std::string init, band_end, finish;  // raw bytes, at most 31 each
};

// False when a field does not fit (name of 60 or more bytes, sequences over
// 31 bytes, numbers outside 0..65535).
bool Encode_device(const Device& device, DeviceRecord& out);
// Empty name and false when the record is not one of the kit's (no tag, an
// unknown language, a name without NUL, resolutions of 0).
bool Decode_device(std::span<const std::uint8_t, kDeviceSize> record, Device& out);

// Where the kit's output goes; the port layer's devices and plain files
// implement it. Write returns false once the device has failed (write error,
// EPIPE, ENOSPC, timeout); the kit then stops.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  // Flushes and closes; false when bytes were lost.
  virtual bool Close() = 0;
  // Called before Close() after a failed dump: a file being replaced keeps
  // its old contents.
  virtual void Abandon() {}
};

// Opens the kit's output for a port name (see opn_prt); null on failure.
// Replaceable by tests through Set_sink_opener.
using SinkOpener = std::unique_ptr<Sink> (*)(const std::string& port);
std::unique_ptr<Sink> Open_sink(const std::string& port);
void Set_sink_opener(SinkOpener opener);  // null restores the default
// How long a port may take no byte before the dump fails: 10 s unless set
// (0 restores it).
void Set_stall_timeout(int ms);

using StatusFunc = int (*)(long done, long total);

// Results of prt_scr.
inline constexpr int kPrintOk = 0;
inline constexpr int kPrintAborted = 1;     // the callback asked to stop
inline constexpr int kPrintWriteError = 2;  // the device failed
inline constexpr int kPrintNoDevice = 3;    // nothing registered or opened

// The nine operations. `mode` arguments are kept for the callers' sake:
// 1 is the only mode there is.
int reg_pdt(const std::uint8_t* record, int mode);  // 1, or 0 for a foreign record
int opn_prt(const char* port, int mode);
int pset_pg(int orientation);
int pset_uclr(int index, int colour);
int reg_sts_func(StatusFunc fn);
int pset_scl(int xscale, int yscale);
const std::uint16_t* q_dev();  // words of the registered record; null if none
int prt_scr();
int cls_prt(int mode);

// Scale in thousandths after the kit's clamping.
int Clamp_scale(int scale);

}  // namespace printkit
