#include "common/printer/pickprn.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/printer/prnprofile.h"
#include "common/windows/wpickstr.h"
#include "platform/cxl/cxl.h"
#include "platform/dos/dosfs.h"

namespace {

constexpr std::size_t kShownName = 31;  // the list node keeps 32 bytes with the NUL

// The name of a record: up to its NUL; a record without one is taken whole.
std::string Record_name(const std::uint8_t* record, std::size_t limit) {
  const std::uint8_t* end = std::find(record, record + limit, 0);
  return std::string(record, end);
}

bool Read_record(std::FILE* f, long index, std::uint8_t* out) {
  return std::fseek(f, index * static_cast<long>(printkit::kDeviceSize), SEEK_SET) == 0 &&
         std::fread(out, 1, printkit::kDeviceSize, f) == printkit::kDeviceSize;
}

// Names of the whole records, file order; `current` set to the index of the
// record named as `current_name` (0 when none is).
bool Read_names(std::FILE* f, const std::string& current_name, std::vector<std::string>& names, int& current) {
  printkit::DeviceRecord record;
  current = -1;
  while (std::fread(record.data(), 1, record.size(), f) == record.size()) {
    const std::string name = Record_name(record.data(), record.size());
    if (current < 0 && name == current_name) current = static_cast<int>(names.size());
    names.push_back(name.substr(0, kShownName));
  }
  if (current < 0) current = 0;
  return true;
}

}  // namespace

bool Read_printer_names(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  dos::File f = dos::Open(path, "rb");
  if (!f) return false;
  int current = 0;
  return Read_names(f.get(), "", names, current);
}

void Pick_Printer() {
  const PrinterProfile& p = Printer_profile();
  p.status("Hang on, Loading printer library...");
  const std::string path = dos::OwnDirectory() + p.library;
  dos::File f = dos::Open(path, "rb");
  if (!f) {
    p.status("");
    p.no_library(path);
    return;
  }
  auto record = p.record();
  const std::string current_name = Record_name(record.data(), record.size());
  std::vector<std::string> names;
  int current = 0;
  try {
    Read_names(f.get(), current_name, names, current);
  } catch (const std::bad_alloc&) {
    // Stops reading: what was read so far is offered.
    p.status("");
    p.no_memory();
    if (names.empty()) return;
  }
  if (names.empty()) {
    p.status("");
    if (p.empty_library) p.empty_library();
    return;
  }
  p.status("");
  // Names wider than the window would keep the list from opening.
  const std::size_t inner = static_cast<std::size_t>(std::max(1, p.pick_ecol - p.pick_scol - 1));
  for (std::string& name : names)
    if (name.size() > inner) name.resize(inner);
  const int title = p.title_attr();
  const int choice = wpickstr(p.pick_srow, p.pick_scol, p.pick_erow, p.pick_ecol, cxl::BT_SINGLE, p.border_attr(),
                              p.window_attr(), p.bar_attr(), names, current, [title] {
                                cxl::wtitle(" Available Printers ", cxl::TCENTER, title);
                                cxl::wmessage(" ESC Aborts ", cxl::BRD_BOTTOM, 2, title);
                              });
  if (choice < 0 || choice >= static_cast<int>(names.size())) return;
  p.status("Wait a sec... Finding printer data...");
  printkit::DeviceRecord chosen;
  // The file may have changed since the list was read: a failed read
  // changes nothing.
  if (Read_record(f.get(), choice, chosen.data())) {
    std::copy(chosen.begin(), chosen.end(), record.begin());
    if (p.chosen) p.chosen();
  }
  p.status("");
}
