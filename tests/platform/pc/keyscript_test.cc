// The key-script parser: one table of scripts and what they parse to.
#include "platform/pc/keyscript.h"

#include <gtest/gtest.h>

#include "platform/pc/keycodes.h"

namespace platform_test {
namespace {

using dospc::ParseKeyScript;
using dospc::ScriptItem;
using Kind = ScriptItem::Kind;

// A compact spelling of parsed items: K1C0D, S(name), M(x,y), C0, W(us), A(n), B.
std::string Spell(const std::vector<ScriptItem>& items) {
  // Each branch below writes one item followed by a space, so the pieces join without tracking
  // which one comes first.
  std::string out;
  // snprintf cuts a longer piece to fit instead of overrunning, so a snapshot name near 60
  // characters would be spelled short and the comparison would miss its end.
  char buf[64];
  for (const ScriptItem& it : items) {
    switch (it.kind) {
      case Kind::kKey: std::snprintf(buf, sizeof buf, "K%04X ", it.code); break;
      case Kind::kBreak: std::snprintf(buf, sizeof buf, "B "); break;
      case Kind::kSnap: std::snprintf(buf, sizeof buf, "S(%s) ", it.name.c_str()); break;
      case Kind::kMouse: std::snprintf(buf, sizeof buf, "M(%d,%d) ", it.x, it.y); break;
      case Kind::kClick: std::snprintf(buf, sizeof buf, "C%d ", it.button); break;
      case Kind::kWait: std::snprintf(buf, sizeof buf, "W(%llu) ", static_cast<unsigned long long>(it.wait_us)); break;
      case Kind::kAfter: std::snprintf(buf, sizeof buf, "A(%llu) ", static_cast<unsigned long long>(it.count)); break;
    }
    out += buf;
  }
  // Drops the space after the last item. The check matters because pop_back on an empty string is
  // undefined, and the first row of kGood, the empty script, gets here with no items.
  if (!out.empty()) out.pop_back();
  return out;
}

struct Case {
  const char* script;
  const char* items;  // Spell() of the result, or the error text
};

// The high byte of a key is the scan code and the low byte its character: "a" and "A" share 1E and
// differ in 61 and 41. Keys that type nothing have a zero low byte, as Up does in 4800, and the
// two accented or block characters have a zero scan code.
const Case kGood[] = {
    {"", ""},
    {"aA1", "K1E61 K1E41 K0231"},
    {"+ -", "K0D2B K3920 K0C2D"},
    {"{{x}", "K1A7B K2D78 K1B7D"},  // "{{" types "{", a lone "}" types itself
    {"{Enter}{Esc}{Tab}{Backspace}{Space}", "K1C0D K011B K0F09 K0E08 K3920"},
    {"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
     "K4800 K5000 K4B00 K4D00 K4700 K4F00 K4900 K5100 K5200 K5300"},
    {"{F1}{F10}{F12}{ShiftTab}", "K3B00 K4400 K8600 K0F00"},
    {"{key:2D00}{key:1}", "K2D00 K0001"},
    {"{Break}", "B"},
    {"{snap:menu 1}", "S(menu 1)"},
    {"{mouse:320,-5}{lclick}{rclick}", "M(320,-5) C0 C1"},
    {"{wait:2}{wait:0.25}{wait:1.5}", "W(2000000) W(250000) W(1500000)"},
    {"{after:0}{after:40}", "A(0) A(40)"},
    {"a\nb\r\n", "K1E61 K3062"},  // line breaks are layout, not keys
    {"\xC3\xA9\xE2\x96\x88", "K0082 K00DB"},  // é and █ as their CP437 codes
};

TEST(KeyScript, Parses) {
  for (const Case& c : kGood) {
    SCOPED_TRACE(c.script);
    const dospc::KeyScript s = ParseKeyScript(c.script);
    // Checked before the items, so that when a row fails the parser's own message shows up first
    // and explains the missing items.
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(Spell(s.items), c.items);
  }
}

// Offsets count bytes from 0 and point at the start of the offending item, not at the place where
// parsing gave up: "ab{Enter" reports 2, where the brace opens. Key names are matched with their
// case, so {enter} fails although {Enter} is good.
const Case kBad[] = {
    {"ab{Enter", "offset 2: '{' without '}'"},
    {"{Return}", "offset 0: unknown key name {Return}"},
    {"x{enter}", "offset 1: unknown key name {enter}"},
    {"{snap:}", "offset 0: {snap:} needs a name"},
    {"{snap:a/b}", "offset 0: snapshot name may not contain '/'"},
    {"{mouse:1}", "offset 0: {mouse:X,Y} needs two numbers"},
    {"{mouse:1,y}", "offset 0: bad mouse position {mouse:1,y}"},
    {"{wait:-1}", "offset 0: bad number of seconds {wait:-1}"},
    {"{wait:1.}", "offset 0: bad number of seconds {wait:1.}"},
    {"{after:x}", "offset 0: bad count {after:x}"},
    {"{key:12345}", "offset 0: bad key code {key:12345} (four hex digits)"},
    {"{frobnicate:1}", "offset 0: unknown item {frobnicate:1}"},
    {"a\tb", "offset 1: control character in script (use a {name})"},
    {"\xFF", "offset 0: malformed UTF-8"},
    {"\xE2\x82\xAC", "offset 0: character not in code page 437"},  // the euro sign
};

TEST(KeyScript, RejectsWithThePlace) {
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.script);
    const dospc::KeyScript s = ParseKeyScript(c.script);
    EXPECT_EQ(s.error, c.items);
    // A bad script yields no items, not the part that parsed: in "ab{Enter" two good keys come
    // before the error, and they must not be handed out.
    EXPECT_TRUE(s.items.empty());
  }
}

}  // namespace
}  // namespace platform_test
