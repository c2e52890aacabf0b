#include "slide/savedef.h"

#include <string>

#include "common/windows/cxlquest.h"
#include "common/core/exemod.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"
#include "platform/printkit/shipped.h"
#include "slide/error.h"
#include "slide/program.h"

namespace slide {
namespace {

static_assert(printkit::kDeviceSize == kDefPrinterRecordSize);

constexpr void Put16(DefDataBytes& b, int at, int v) {
  b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v & 0xFF);
  b[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The block as shipped. consteval, so that no code anywhere spells the
// marker: its only copy in the executable is the initialised block.
consteval DefDataBytes Shipped_block() {
  DefDataBytes b{};
  const char marker[] = {'S', 'e', 'l', 'f', 'M', 'o', 'd'};
  for (int i = 0; i < 7; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(marker[i]);
  Put16(b, kDefNormalTextColor, 3);
  Put16(b, kDefBoldTextColor, 11);
  Put16(b, kDefMenuGraphicsColor, 1);
  Put16(b, kDefHighlightAttr, 48);
  Put16(b, kDefErrorTextColor, 4);
  Put16(b, kDefUnselectableColor, 1);
  // The whole "Epson FX-85" record of LANTBX.PDL.
  for (std::size_t i = 0; i < printkit::kDeviceSize; ++i) b[kDefPrinterRecord + i] = printkit::kShippedLantbx[i];
  return b;
}

}  // namespace

constinit DefDataBytes DefData = Shipped_block();

int Def_word(int offset) {
  const auto at = static_cast<std::size_t>(offset);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(DefData[at] | DefData[at + 1] << 8));
}

void Set_def_word(int offset, int value) {
  const auto u = static_cast<std::uint16_t>(value);
  DefData[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(u);
  DefData[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(u >> 8);
}

std::int32_t Def_position() {
  std::uint32_t u = 0;
  for (int i = 11; i >= 8; --i) u = u << 8 | DefData[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(u);
}

std::span<std::uint8_t, kDefPrinterRecordSize> Def_printer_record() {
  return std::span<std::uint8_t, kDefPrinterRecordSize>(DefData.data() + kDefPrinterRecord, kDefPrinterRecordSize);
}

std::string_view Def_marker() { return std::string_view(reinterpret_cast<const char*>(DefData.data()), 7); }

void Defaults_to_flags() {
  prog.Ibm8514flag = Def_word(kDefIbm8514flag);
  prog.Printflag = Def_word(kDefPrintflag);
  prog.TitleFlag = Def_word(kDefTitleFlag);
  prog.PrinterPort = Def_word(kDefPrinterPort);
  prog.PenOpt = Def_word(kDefPenOpt);
  prog.EndOpt = Def_word(kDefEndOpt);
  prog.BinDxfFlag = Def_word(kDefBinDxfFlag);
  prog.LandscapeFlag = Def_word(kDefLandscapeFlag);
}

void Flags_to_defaults() {
  Set_def_word(kDefIbm8514flag, prog.Ibm8514flag);
  Set_def_word(kDefPrintflag, prog.Printflag);
  Set_def_word(kDefTitleFlag, prog.TitleFlag);
  Set_def_word(kDefPrinterPort, prog.PrinterPort);
  Set_def_word(kDefPenOpt, prog.PenOpt);
  Set_def_word(kDefEndOpt, prog.EndOpt);
  Set_def_word(kDefBinDxfFlag, prog.BinDxfFlag);
  Set_def_word(kDefLandscapeFlag, prog.LandscapeFlag);
  Set_def_word(kDefNormalTextColor, prog.NormalTextColor);
  Set_def_word(kDefBoldTextColor, prog.BoldTextColor);
  Set_def_word(kDefMenuGraphicsColor, prog.MenuGraphicsColor);
  Set_def_word(kDefHighlightAttr, prog.HighlightAttr);
  Set_def_word(kDefErrorTextColor, prog.ErrorTextColor);
  Set_def_word(kDefUnselectableColor, prog.UnselectableColor);
}

int Save_defaults_block(std::string_view exe_path) {
  return Update_Exe_File(exe_path, Def_marker(), 0, DefData, Def_position());
}

void Save_Defaults() {
  const int text = cxl::Attr(prog.NormalTextColor, 0);
  if (!cxl::wopen(8, 8, 10, 72, cxl::BT_SINGLE, cxl::Attr(prog.MenuGraphicsColor, 0), text)) return;
  cxl::wtitle(" Changes Made ", cxl::TCENTER, cxl::Attr(prog.BoldTextColor, 0));
  const std::string question = "Save changes as defaults [Y/N]?";
  cxl::wcenters(0, cxl::Attr(3, 0), question);
  // The answer is echoed after the question.
  cxl::wgotoxy(0, (cxl::wcols() - static_cast<int>(question.size())) / 2 + static_cast<int>(question.size()) + 1);
  cxl::wtextattr(cxl::Attr(3, 0));
  const int yes = CXL_Get_y_or_n();
  cxl::wclose();
  if (!yes) return;
  StatusMsg("Wait a sec... Updating EXE File...");
  Flags_to_defaults();
  // The executable as resolved at start-up: after an earlier save renamed
  // the patched copy over it, this path names the new file.
  if (Save_defaults_block(dos::OwnExecutable()) == kExeUpdated)
    prog.ChangesPending = 0;
  else
    cxl::wperror("Ooops... Couldn't change EXE file.");
  StatusMsg("");
}

}  // namespace slide
