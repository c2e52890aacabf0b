// Quillrun's settings: one 773-byte block of initialised data that every
// part of the program reads while it runs and that saving writes back into
// the program's own executable (common/core/exemod.h).
//
// Layout (packed, integers little-endian, reals IEEE):
//     0   8  marker and NUL         218  2  PlotterTimeout (seconds)
//     8   4  block's file position  220  2  XonChar
//    12   6  PlotExtension          222  2  XoffChar
//    18   2  ScreenType             224  2  Protocol
//    20   2  PrintPort              226  2  Normal Text Color
//    22   2  PrintLandscape         228  2  Menu Graphics Color
//    24   8  PrintAspect (double)   230  2  Bold Text Color
//    32   2  CommPort               232  2  Error Text Color
//    34   4  BaudRate               234  2  Highlight Foreground
//    38   2  DataBits               236  2  Highlight Background
//    40   2  Parity                 238  2  Unselectable Color
//    42   2  StopBits               240  2  Graphics Background
//    44   8  AspectCorrection       242  18 pen colours 0..8 (pen 0 stays 0)
//    52   6  BeepWhenDone, LogIgnored, BinaryDxf, FatPolylines,
//            DeleteWhenPlotting, ContinuousDelete (one byte each)
//    58  80  HeaderFile             260  4  DxfScale (float)
//   138  80  TrailerFile            264 65  current emulation (emulation.h)
//                                   329 444 current printer record
//
// The marker text occurs in the executable only in this block: code that
// needs it takes the block's own first bytes (Settings_marker()).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plot/core/emulation.h"

namespace plot {

inline constexpr int kSettingsSize = 773;
inline constexpr int kPrinterRecordSize = 444;
inline constexpr int kPathFieldSize = 80;
inline constexpr int kExtensionFieldSize = 6;

using SettingsBytes = std::array<std::uint8_t, kSettingsSize>;

// The program's block, as built or as last saved into the executable.
extern SettingsBytes SettingsBlock;

// A setting was changed since the Parameter Menu was opened.
inline bool ChangesPending = false;

// The marker at the head of the block, without its NUL.
std::string_view Settings_marker();

// Typed access to the fields of a settings block (the program's own by
// default; tests view blocks read from executables).
class Settings {
 public:
  Settings() : Settings(SettingsBlock) {}
  explicit Settings(std::span<std::uint8_t, kSettingsSize> bytes) : b_(bytes.data()) {}

  // 0 until the block was first saved.
  std::int32_t position() const { return Get32(8); }

  std::string PlotExtension() const { return Text(12, kExtensionFieldSize); }
  // False (nothing changed) when the text does not fit its field.
  bool set_PlotExtension(std::string_view ext) { return SetText(12, kExtensionFieldSize, ext); }
  int ScreenType() const { return Get16(18); }
  void set_ScreenType(int v) { Set16(18, v); }
  int PrintPort() const { return Get16(20); }
  void set_PrintPort(int v) { Set16(20, v); }
  int PrintLandscape() const { return Get16(22); }
  void set_PrintLandscape(int v) { Set16(22, v); }
  double PrintAspect() const { return GetDouble(24); }
  void set_PrintAspect(double v) { SetDouble(24, v); }
  int CommPort() const { return Get16(32); }
  void set_CommPort(int v) { Set16(32, v); }
  std::int32_t BaudRate() const { return Get32(34); }
  void set_BaudRate(std::int32_t v) { Set32(34, v); }
  int DataBits() const { return Get16(38); }
  void set_DataBits(int v) { Set16(38, v); }
  int Parity() const { return Get16(40); }
  void set_Parity(int v) { Set16(40, v); }
  int StopBits() const { return Get16(42); }
  void set_StopBits(int v) { Set16(42, v); }
  double AspectCorrection() const { return GetDouble(44); }
  void set_AspectCorrection(double v) { SetDouble(44, v); }
  bool BeepWhenDone() const { return b_[52] != 0; }
  void set_BeepWhenDone(bool v) { b_[52] = v; }
  bool LogIgnored() const { return b_[53] != 0; }
  void set_LogIgnored(bool v) { b_[53] = v; }
  bool BinaryDxf() const { return b_[54] != 0; }
  void set_BinaryDxf(bool v) { b_[54] = v; }
  bool FatPolylines() const { return b_[55] != 0; }
  void set_FatPolylines(bool v) { b_[55] = v; }
  bool DeleteWhenPlotting() const { return b_[56] != 0; }
  void set_DeleteWhenPlotting(bool v) { b_[56] = v; }
  bool ContinuousDelete() const { return b_[57] != 0; }
  void set_ContinuousDelete(bool v) { b_[57] = v; }
  std::string HeaderFile() const { return Text(58, kPathFieldSize); }
  bool set_HeaderFile(std::string_view path) { return SetText(58, kPathFieldSize, path); }
  std::string TrailerFile() const { return Text(138, kPathFieldSize); }
  bool set_TrailerFile(std::string_view path) { return SetText(138, kPathFieldSize, path); }
  int PlotterTimeout() const { return Get16(218); }
  void set_PlotterTimeout(int v) { Set16(218, v); }
  int XonChar() const { return Get16(220); }
  void set_XonChar(int v) { Set16(220, v); }
  int XoffChar() const { return Get16(222); }
  void set_XoffChar(int v) { Set16(222, v); }
  int Protocol() const { return Get16(224); }
  void set_Protocol(int v) { Set16(224, v); }

  int NormalTextColor() const { return Get16(226); }
  void set_NormalTextColor(int v) { Set16(226, v); }
  int MenuGraphicsColor() const { return Get16(228); }
  void set_MenuGraphicsColor(int v) { Set16(228, v); }
  int BoldTextColor() const { return Get16(230); }
  void set_BoldTextColor(int v) { Set16(230, v); }
  int ErrorTextColor() const { return Get16(232); }
  void set_ErrorTextColor(int v) { Set16(232, v); }
  int HighlightForeground() const { return Get16(234); }
  void set_HighlightForeground(int v) { Set16(234, v); }
  int HighlightBackground() const { return Get16(236); }
  void set_HighlightBackground(int v) { Set16(236, v); }
  int UnselectableColor() const { return Get16(238); }
  void set_UnselectableColor(int v) { Set16(238, v); }
  int GraphicsBackground() const { return Get16(240); }
  void set_GraphicsBackground(int v) { Set16(240, v); }
  // Pens 0..8; pen 0 has its own word, which no menu changes.
  int PenColor(int pen) const { return Get16(242 + 2 * pen); }
  void set_PenColor(int pen, int v) { Set16(242 + 2 * pen, v); }
  // Text attribute of the selection bar: background x 16 + foreground.
  int HighlightAttr() const { return HighlightBackground() * 16 + HighlightForeground(); }

  float DxfScale() const;
  void set_DxfScale(float v);

  PlotterEmulation CurrentEmulation() const;
  void set_CurrentEmulation(const PlotterEmulation& emulation);

  // The 444-byte device description of the installed printer; its name
  // leads it.
  std::span<std::uint8_t, kPrinterRecordSize> PrinterRecord() const {
    return std::span<std::uint8_t, kPrinterRecordSize>(b_ + 329, kPrinterRecordSize);
  }
  std::string PrinterName() const { return Text(329, 32); }

  std::span<std::uint8_t, kSettingsSize> bytes() const { return std::span<std::uint8_t, kSettingsSize>(b_, kSettingsSize); }

 private:
  int Get16(int at) const;
  void Set16(int at, int v);
  std::int32_t Get32(int at) const;
  void Set32(int at, std::int32_t v);
  double GetDouble(int at) const;
  void SetDouble(int at, double v);
  std::string Text(int at, int size) const;
  bool SetText(int at, int size, std::string_view text);

  std::uint8_t* b_;
};

// Writes the whole block into the executable `exe_path` at its marker (the
// stored position when it still holds the marker); Update_Exe_File's result.
int Save_settings_block(std::string_view exe_path);

// "Save changes as defaults?": on Yes, writes the whole block into the
// program's own executable; a failure is reported as error 6 with the code.
void Ask_Save_Defaults();

}  // namespace plot
