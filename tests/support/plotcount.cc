#include "tests/support/plotcount.h"

namespace testsupport {

bool CountingOutput::Skip(const plot::Token& token, plot::PlotReader& r, const plot::PlotState& state) {
  if (plot::Skip_command(r, state, token, this).kind != plot::CommandKind::Unknown) return true;
  std::string printable;
  for (char c : token.view()) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      printable += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      printable += hex;
    }
  }
  c_.unknown.push_back(printable);
  return true;
}

PlotCounts Count_plot(std::FILE* plot, const plot::PlotterEmulation& emulation, plot::PlotState* state,
                      std::int64_t max_polls) {
  PlotCounts counts;
  plot::PlotState local;
  plot::PlotState& s = state ? *state : local;
  plot::Begin_plot_run(s, emulation);
  s.PlotMode = plot::kPlotModeDxf;
  plot::PlotReader r(plot, s.Dialect);
  CountingOutput out(counts, s, max_polls);
  counts.stop = plot::Interpret_plot(r, s, emulation, out).stop;
  return counts;
}

PlotCounts Count_plot_text(const std::string& text, char dialect, plot::PlotState* state) {
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!f) return {};
  plot::PlotterEmulation e = plot::Default_emulation();
  e.interface_code[0] = dialect;
  const PlotCounts counts = Count_plot(f, e, state);
  std::fclose(f);
  return counts;
}

}  // namespace testsupport
