#include "common/printer/ithdump.h"

#include <cstdio>
#include <vector>

#include "common/screen/keys.h"
#include "common/printer/prnprofile.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "platform/printkit/printkit.h"

namespace {

constexpr int kBoxHeight = 22;
constexpr char kWidestText[] = "Pct Done: 100% ";

// The progress box of the dump that is running.
struct Box {
  int width = 0;
  std::vector<unsigned char> saved;  // the screen under the box
  bool moved = false;
};
Box box;

std::string Port_name(const PrinterProfile& p, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < p.ports.size() && p.ports[static_cast<std::size_t>(index)])
    return p.ports[static_cast<std::size_t>(index)];
  return p.prn_file;
}

// The text and fill settings the dump changes, put back afterwards so that
// the caller's drawing goes on as before.
class DrawingState {
 public:
  DrawingState() {
    bgi::gettextsettings(&text_);
    bgi::getfillsettings(&fill_);
    colour_ = bgi::getcolor();
  }
  ~DrawingState() {
    bgi::settextstyle(text_.font, text_.direction, text_.charsize);
    bgi::settextjustify(text_.horiz, text_.vert);
    bgi::setfillstyle(fill_.pattern, fill_.color);
    bgi::setcolor(colour_);
  }
  DrawingState(const DrawingState&) = delete;
  DrawingState& operator=(const DrawingState&) = delete;

 private:
  bgi::textsettingstype text_{};
  bgi::fillsettingstype fill_{};
  int colour_ = 0;
};

}  // namespace

int Ithaca_Dump(std::int32_t port) {
  const PrinterProfile& p = Printer_profile();
  const int index = static_cast<std::int16_t>(port & 0xFFFF);
  const int orientation = p.orientation ? p.orientation() : ((port >> 16) & 0xFFFF) == 1;
  const auto record = p.record();
  // A record the kit does not know cannot be printed on: as a port that
  // does not open.
  if (!printkit::reg_pdt(record.data(), 1) || !printkit::opn_prt(Port_name(p, index).c_str(), 1)) {
    bgi::closegraph();
    p.no_port();
    return 0;
  }
  const int paper = p.paper_colour ? p.paper_colour() : 0;
  printkit::pset_pg(orientation);
  if (p.paper_colour) printkit::pset_uclr(0, paper);
  printkit::reg_sts_func(Report_Status);

  int result = printkit::kPrintOk;
  bool closed = true;
  {
    DrawingState keep;
    // The box's texts in the 8 x 8 font the box is measured in.
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    bgi::setfillstyle(bgi::SOLID_FILL, paper);
    bgi::setcolor(p.box_text_colour());

    const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy();
    box.width = bgi::textwidth(kWidestText);
    box.moved = false;
    const int left = maxx - box.width - 1, top = maxy - kBoxHeight - 1;
    box.saved.assign(bgi::imagesize(left, top, maxx, maxy), 0);
    bgi::getimage(left, top, maxx, maxy, box.saved.data());

    int xasp = 10000, yasp = 10000;
    bgi::getaspectratio(&xasp, &yasp);
    const double aspect = static_cast<double>(yasp) / xasp;
    const std::uint16_t* dev = printkit::q_dev();
    const long dx = dev[30], dy = dev[31];
    const double stretch = p.printer_aspect ? p.printer_aspect() : 1.0;
    int xscale, yscale;
    if (orientation == 1) {
      yscale = static_cast<int>(static_cast<double>(dx) * 6900 / maxy * stretch);
      xscale = static_cast<int>(static_cast<double>(dy) * (6.9 / aspect / maxy) * 1000);
    } else {
      xscale = static_cast<int>(dx * 7800 / maxx);
      yscale = static_cast<int>(static_cast<double>(dy) * (aspect * 7.8 / maxx) * 1000 * stretch);
    }
    printkit::pset_scl(xscale, yscale);
    result = printkit::prt_scr();
    closed = printkit::cls_prt(1) != 0;

    bgi::putimage(box.moved ? 0 : left, box.moved ? 0 : top, box.saved.data(), bgi::COPY_PUT);
    box.saved.clear();
    box.saved.shrink_to_fit();
  }
  // A printer that went away: the same report as one that never opened.
  if (result == printkit::kPrintWriteError || result == printkit::kPrintNoDevice ||
      (!closed && result != printkit::kPrintAborted)) {
    bgi::closegraph();
    p.no_port();
    return 0;
  }
  return 1;
}

int Report_Status(long done, long total) {
  const long pct = total > 0 ? done * 100 / total : 100;
  char text[32];
  std::snprintf(text, sizeof text, "Pct Done: %ld%%", pct);
  const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy();
  if (pct < 50) {
    bgi::bar(maxx - box.width, maxy - kBoxHeight, maxx, maxy);
    bgi::outtextxy(maxx - box.width, maxy - kBoxHeight, text);
    bgi::outtextxy(maxx - box.width, maxy - kBoxHeight + 11, "ESC Aborts");
  } else {
    if (!box.moved && !box.saved.empty()) {
      // The kit reads the screen from its top: from now on the bottom is
      // being read, so the box moves out of its way.
      box.moved = true;
      bgi::putimage(maxx - box.width - 1, maxy - kBoxHeight - 1, box.saved.data(), bgi::COPY_PUT);
      bgi::getimage(0, 0, box.width + 1, kBoxHeight + 1, box.saved.data());
    }
    bgi::bar(0, 0, box.width, kBoxHeight);
    bgi::outtextxy(0, 0, text);
    bgi::outtextxy(0, 11, "ESC Aborts");
  }
  // A glance: a used-up key script gives nothing here.
  if (!dospc::Machine().BusyKeyWaiting()) return 0;
  return Get_One_Char() == 27 ? 1 : 0;
}
