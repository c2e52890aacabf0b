#include "plot/core/cmdtable.h"

#include <array>
#include <cstdint>

namespace plot {
namespace {

struct Row {
  const char* hpgl;
  const char* dmpl;
  const char* spgl;
};

// Slot by slot: HPGL, DM/PL, SPGL. "" is an empty slot.
constexpr Row kRows[] = {
    {";", " ", ";"},  // 0 terminator
    {",", " ", ","},  // 1 separator
    {"SC", "W", "SC"},   {"PU", "U", "PU"},   {"PD", "D", "PD"},      {"SP", "P", "SP"},   // 2-5
    {"PA", "", "DA"},    {"LT", "L", "LT"},   {"O", "E", "O"},        {"", "@", ""},       // 6-9
    {"\x1b.", "", "\x1b."},                                                                // 10
    {"CI", "CC", "CI"},  {"LB", "S", "TX"},   {"DT", "ET", "TD"},     {"VS", "V", "VS"},   // 11-14
    {"SI", "", "CS"},    {"IW", "", "IW"},    {"IP", "", "IP"},       {"RO", "EF", "RO"},  // 15-18
    {"AP", "", ""},      {"AS", "", ""},      {"EC", "", ""},         {"PG", "", ""},      // 19-22
    {"NR", "", ""},      {"DF", "", "RE"},    {"DI", "", "RC"},       {"AF", "F", ""},     // 23-26
    {"AH", "F", ""},     {"BF", "", ""},      {"BL", "", ""},         {"CA", "", "SA"},    // 27-30
    {"CC", "", ""},      {"CM", "", ""},      {"CP", "", ""},         {"CS", "S", "DS"},   // 31-34
    {"CT", "", ""},      {"CV", "", ""},      {"DC", "", "DC"},       {"DL", "", ""},      // 35-38
    {"DP", "ED", "DP"},  {"DR", "", "RC"},    {"DS", "", "DS"},       {"DV", "", ""},      // 39-42
    {"ES", "", ""},      {"FR", "", ""},      {"FS", "", ""},         {"FT", "", "FT"},    // 43-46
    {"GC", "", ""},      {"GM", "", ""},      {"GP", "", ""},         {"IC", "", ""},      // 47-50
    {"IM", "", "IM"},    {"IV", "", ""},      {"KY", "", ""},         {"LO", "", ""},      // 51-54
    {"PB", "", ""},      {"PS", "", ""},      {"PT", "", "TP"},       {"RA", "", "EA"},    // 55-58
    {"RP", "", ""},      {"RR", "", "ER"},    {"SA", "", "SA"},       {"SG", "", ""},      // 59-62
    {"SL", "", "SL"},    {"SM", "M", "SM"},   {"SR", "", "SR"},       {"SS", "S", "CS"},   // 63-66
    {"TL", "", ""},      {"UC", "", "UC"},    {"UF", "", ""},         {"VA", "", ""},      // 67-70
    {"VN", "", ""},      {"WD", "", ""},      {"WG", "CA", "WG"},     {"XT", "", ""},      // 71-74
    {"YT", "", ""},      {"AA", "CA", "AA"},  {"AR", "CA", "AR"},     {"EA", "CF", "EA"},  // 75-78
    {"EP", "CF", ""},    {"ER", "CF", "ER"},  {"EW", "CM", "EW"},     {"FP", "CF", ""},    // 79-82
    {"PC", "", ""},      {"PM", "", ""},      {"PR", "", "DR"},       {"", "H", "HO"},     // 83-86
    {"", "EC", ""},      {"PR", "R", ""},     {"PA", "A", ""},        {"", "O", ""},       // 87-90
    {"PE", "", ""},      {"NP", "EH", ""},    {"SV", "EF", ""},       {"", "Z", "RE"},     // 91-94
    {"", "", "MR"},      {"", "", "MA"},      {"AC", "", ""},         {"AD", "", ""},      // 95-98
    {"AT", "", ""},      {"CF", "", ""},      {"IR", "", ""},         {"LA", "", ""},      // 99-102
    {"PW", "", ""},      {"RF", "", ""},      {"RT", "", ""},         {"SD", "", ""},      // 103-106
    {"TD", "", ""},      {"UL", "", ""},      {"WU", "", ""},         {"CR", "", ""},      // 107-110
    {"IN", ":", "RE"},                                                                     // 111
    // HP-GL/2 commands beyond the classic set.
    {"BP", "", ""},      {"BR", "", ""},      {"BZ", "", ""},         {"CO", "", ""},      // 112-115
    {"FI", "", ""},      {"FN", "", ""},      {"LM", "", ""},         {"MC", "", ""},      // 116-119
    {"MG", "", ""},      {"MT", "", ""},      {"PP", "", ""},         {"QL", "", ""},      // 120-123
    {"SB", "", ""},      {"TR", "", ""},                                                   // 124-125
};
static_assert(std::size(kRows) == kSlotCount);

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr std::uint32_t Key(std::string_view s) { return Mnemonic_key(s); }

struct Tables {
  std::array<std::array<std::string_view, kSlotCount>, kDialectCount> text{};
  std::array<std::array<std::uint32_t, kSlotCount>, kDialectCount> key{};
};

constexpr Tables Build() {
  Tables t;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const char* cells[kDialectCount] = {kRows[slot].hpgl, kRows[slot].dmpl, kRows[slot].spgl};
    for (int d = 0; d < kDialectCount; ++d) {
      t.text[d][slot] = std::string_view(cells[d], Length(cells[d]));
      // The terminator and separator are characters, not mnemonics.
      t.key[d][slot] = slot < kFirstMnemonicSlot ? 0 : Key(t.text[d][slot]);
    }
  }
  return t;
}

constexpr Tables kTables = Build();

constexpr int Row_of(PlotDialect dialect) { return static_cast<int>(dialect); }

bool Valid(PlotDialect dialect, int slot) {
  return slot >= 0 && slot < kSlotCount && Row_of(dialect) >= 0 && Row_of(dialect) < kDialectCount;
}

}  // namespace

constexpr std::array<std::array<std::uint32_t, kSlotCount>, kDialectCount> kSlotKeys = kTables.key;

std::string_view Slot_text(PlotDialect dialect, int slot) {
  return Valid(dialect, slot) ? kTables.text[Row_of(dialect)][slot] : std::string_view();
}

bool Slot_is(PlotDialect dialect, int slot, std::string_view mnemonic) {
  if (!Valid(dialect, slot) || slot < kFirstMnemonicSlot) return false;
  const std::uint32_t key = Key(mnemonic);
  return key != 0 && kTables.key[Row_of(dialect)][slot] == key;
}


int Find_slot(PlotDialect dialect, std::string_view mnemonic, int first) {
  const std::uint32_t key = Key(mnemonic);
  if (key == 0 || Row_of(dialect) >= kDialectCount) return -1;
  const auto& keys = kTables.key[Row_of(dialect)];
  for (int slot = first < kFirstMnemonicSlot ? kFirstMnemonicSlot : first; slot < kSlotCount; ++slot)
    if (keys[slot] == key) return slot;
  return -1;
}

ParameterKind Parameter_kind(PlotDialect dialect, int slot) {
  if (dialect != PlotDialect::HPGL) return ParameterKind::Numbers;
  switch (slot) {
    case kSlotComment: return ParameterKind::Comment;
    case kSlotBufferLabel:
    case kSlotWriteDisplay: return ParameterKind::Label;
    case kSlotSymbolMode: return ParameterKind::Symbol;
    default: return ParameterKind::Numbers;
  }
}

}  // namespace plot
