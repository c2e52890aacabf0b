#include "plot/plotscan.h"

namespace plot {
namespace {

class CountingSink : public PeSink {
 public:
  explicit CountingSink(ScanCounts& counts) : counts_(counts) {}
  bool Move_or_draw(PlotPoint, bool) override {
    ++counts_.pe_points;
    return true;
  }
  void Select_pen(std::int32_t) override {}

 private:
  ScanCounts& counts_;
};

bool Any_of(const Token& t, PlotDialect d, std::initializer_list<int> slots) {
  for (int slot : slots)
    if (Token_is(t, d, slot)) return true;
  return false;
}

}  // namespace

ScanCounts Scan_plot(PlotReader& r, PlotState& s, const PlotterEmulation& emulation, ScanListener* listener,
                     ScanLimits limits) {
  ScanCounts counts;
  CountingSink sink(counts);
  const PlotDialect d = s.Dialect;
  while (!r.at_end() && (limits.max_tokens < 0 || counts.tokens < limits.max_tokens)) {
    const Token t = Read_mnemonic(r);
    if (t.end) break;
    ++counts.tokens;
    if (Is_number_start(t)) {
      r.Unget();
      const PlotPoint p = Read_coordinate_pair(r, s);
      s.CurX = p.x;
      s.CurY = p.y;
      ++counts.pairs;
      continue;
    }
    const bool spgl = d == PlotDialect::SPGL;
    if (Any_of(t, d, {kSlotPlotRelative, kSlotDrawRelative, kSlotMoveRelative})) {
      s.Absolute = false;
      if (spgl) s.PenDown = Token_is(t, d, kSlotDrawRelative);
      continue;
    }
    if (Any_of(t, d, {kSlotPlotAbsolute2, kSlotPlotAbsolute, kSlotMoveAbsolute})) {
      s.Absolute = true;
      if (spgl) s.PenDown = Token_is(t, d, kSlotPlotAbsolute);
      continue;
    }
    if (Token_is(t, d, kSlotPenUp) || Token_is(t, d, kSlotPenDown)) {
      s.PenDown = Token_is(t, d, kSlotPenDown);
      continue;
    }
    if (Token_is(t, d, kSlotPolylineEncoded)) {
      Parse_pe(r, s, s.PenDown, sink);
      continue;
    }
    const unsigned char first = t.first();
    if (first == 0 || first == ';' || first == 12 || first == 26 || first == ' ' || first == 0xFF ||
        Token_is(t, d, kSlotEndOfPlot))
      continue;
    if (first == 27) {
      Read_device_control(r);
      ++counts.device_controls;
      continue;
    }
    if (Token_is(t, d, kSlotLabel)) {
      if (d != PlotDialect::HPGL) {
        // An option list in parentheses may lead the text.
        if (r.Get() == '(') {
          for (int c = r.Get(); c != PlotReader::kEnd && c != ')'; c = r.Get()) {
          }
        } else {
          r.Unget();
        }
      }
      Read_label_text(r, s.LabelTerm, [](unsigned char) { return true; });
      ++counts.labels;
      continue;
    }
    if (Token_is(t, d, kSlotLabelTerminator)) {
      if (d == PlotDialect::HPGL) {
        const int c = r.Get();
        if (c != PlotReader::kEnd) s.LabelTerm = static_cast<unsigned char>(c);
      } else {
        s.LabelTerm = static_cast<unsigned char>(Trunc_to_int32(Read_number(r)));
      }
      continue;
    }
    if (Token_is(t, d, kSlotOneCharacter)) {
      r.Get();
      continue;
    }
    if (Token_is(t, d, kSlotInputP1P2)) {
      std::array<float, 4> n{};
      const int count = Read_parameters(r, n);
      Apply_IP(s, emulation, std::span<const float>(n.data(), static_cast<std::size_t>(count < 4 ? count : 4)));
      continue;
    }
    const SkipResult skipped = Skip_command(r, s, t, listener);
    if (skipped.kind == CommandKind::Unknown) {
      ++counts.unknown;
      if (listener) listener->Unknown_command(t);
      if (limits.stop_on_unknown) break;
    } else {
      ++counts.ignored;
    }
  }
  return counts;
}

}  // namespace plot
