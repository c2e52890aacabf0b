/*
 * Shows strings in a window as a grid filled row by row, and runs the keyboard and mouse loop
 * until one is chosen or the user leaves. PickColumns fixes the spacing that both drawing and
 * mouse hit tests use, so a click lands on the string seen there. The list object keeps the bar's
 * index and the first visible row; its two moving methods adjust them and redraw. The loop turns
 * events into those moves or into the result, then closes the window.
 */
#include "common/windows/wpickstr.h"

#include <algorithm>
#include <cctype>

#include "platform/cxl/cxl.h"
#include "platform/pc/keycodes.h"

// Shares the spare width out as equal gaps and puts half the remainder in the left margin. Width
// 40, longest 10: 38 / 12 = 3 columns, spare 10, gap 10 / 4 = 2, left 2 + 2 / 2 = 3, step 12. A
// width equal to longest still gives one column, at 0.
PickLayout PickColumns(int width, int longest) {
  PickLayout l;
  l.columns = std::max(1, (width - 2) / (longest + 2));
  const int spare = width - l.columns * longest;
  const int gap = spare / (l.columns + 1);
  l.left = gap + (spare % (l.columns + 1)) / 2;
  l.step = longest + gap;
  return l;
}

namespace {

constexpr uint8_t kUpArrow = 24, kDownArrow = 25, kSideLine = 179;
constexpr uint32_t kRepeatDelayMs = 100;

class PickList {
 public:
  PickList(const std::vector<std::string>& strings, int rows, int width, int longest, int battr, int wattr,
           int barattr, int outer_rows, int outer_cols)
      : s_(strings),
        rows_(rows),
        longest_(longest),
        layout_(PickColumns(width, longest)),
        battr_(battr),
        wattr_(wattr),
        barattr_(barattr),
        outer_rows_(outer_rows),
        outer_cols_(outer_cols) {}

  int Count() const { return static_cast<int>(s_.size()); }
  int Page() const { return rows_ * layout_.columns; }

  // Clamps the index, so callers may pass one out of range, and scrolls just far enough to show
  // its row. Needs at least one string, which wpickstr checks first.
  void MoveTo(int index) {
    cur_ = std::clamp(index, 0, Count() - 1);
    const int row = cur_ / layout_.columns;
    if (row < top_) top_ = row;
    if (row >= top_ + rows_) top_ = row - rows_ + 1;
    Draw();
  }
  // Scrolls the view by whole rows, keeping the bar inside it.
  void ScrollRows(int delta) {
    const int last_row = (Count() - 1) / layout_.columns;
    top_ = std::clamp(top_ + delta, 0, std::max(0, last_row - rows_ + 1));
    const int row = cur_ / layout_.columns;
    if (row < top_) cur_ += (top_ - row) * layout_.columns;
    if (row >= top_ + rows_) cur_ -= (row - top_ - rows_ + 1) * layout_.columns;
    // Moving by whole rows keeps the bar in its column, but a short last row may have no string
    // there; the bar then lands on the last one.
    cur_ = std::clamp(cur_, 0, Count() - 1);
    Draw();
  }
  int Current() const { return cur_; }
  int Top() const { return top_; }

  // Maps an inner window cell to a string index, or -1 for the margin, a gap or an empty place.
  // With left 3, step 12 and longest 10, column 14 gives 11 % 12 = 11, a gap; column 15 starts the
  // second column.
  int ItemAt(int row, int col) const {
    if (row < 0 || row >= rows_) return -1;
    const int c = col - layout_.left;
    if (c < 0 || c % layout_.step >= longest_ || c / layout_.step >= layout_.columns) return -1;
    const int index = (top_ + row) * layout_.columns + c / layout_.step;
    return index < Count() ? index : -1;
  }

  bool Above() const { return top_ > 0; }
  bool Below() const { return (top_ + rows_) * layout_.columns < Count(); }

  void Draw() const {
    for (int r = 0; r < rows_; ++r) {
      cxl::wprints(r, 0, wattr_, std::string(static_cast<size_t>(cxl::wcols()), ' '));
      for (int c = 0; c < layout_.columns; ++c) {
        const int index = (top_ + r) * layout_.columns + c;
        if (index >= Count()) break;
        std::string text = s_[static_cast<size_t>(index)];
        text.resize(static_cast<size_t>(longest_), ' ');
        cxl::wprints(r, layout_.left + c * layout_.step, index == cur_ ? barattr_ : wattr_, text);
      }
    }
    if (!cxl::msclicks()) return;
    // Scroll marks for the mouse: arrows in the right border, page keys in
    // the bottom one.
    cxl::wbprints(1, outer_cols_ - 1, battr_, std::string(1, static_cast<char>(Above() ? kUpArrow : kSideLine)));
    cxl::wbprints(outer_rows_ - 2, outer_cols_ - 1, battr_,
                  std::string(1, static_cast<char>(Below() ? kDownArrow : kSideLine)));
    // Nine cells fit the longest mark, so a shorter one leaves nothing of the previous mark
    // behind.
    const std::string blank(9, '\xC4');
    cxl::wbprints(outer_rows_ - 1, PageMarkCol(), battr_, blank);
    const char* mark = Above() && Below() ? "PgUp/PgDn" : Above() ? "PgUp" : Below() ? "PgDn" : "";
    cxl::wbprints(outer_rows_ - 1, PageMarkCol(), battr_, mark);
  }
  int PageMarkCol() const { return std::max(1, outer_cols_ - 11); }

 private:
  const std::vector<std::string>& s_;
  int rows_;
  int longest_;
  PickLayout layout_;
  int battr_, wattr_, barattr_;
  int outer_rows_, outer_cols_;
  int cur_ = 0;
  int top_ = 0;
};

}  // namespace

int wpickstr(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr, int barattr,
             const std::vector<std::string>& strings, int initial, std::function<void()> open) {
  if (strings.empty()) {
    cxl::werrset(cxl::W_NOITMDEF);
    return -1;
  }
  int longest = 0;
  for (const std::string& s : strings) longest = std::max(longest, static_cast<int>(s.size()));
  const int border = btype == cxl::BT_NONE ? 0 : 1;
  // The inverse of the width formula below: scol 5, longest 10 and a border give ecol 16, and
  // width comes back as 10.
  if (ecol == -1) ecol = scol + longest - 1 + 2 * border;
  const int width = ecol - scol + 1 - 2 * border;
  if (width < longest) {
    cxl::werrset(cxl::W_STRLONG);
    return -1;
  }
  if (!cxl::wopen(srow, scol, erow, ecol, btype, battr, wattr)) return -1;
  if (open) open();
  PickList list(strings, cxl::wrows(), width, longest, battr, wattr, barattr, erow - srow + 1, ecol - scol + 1);
  list.MoveTo(initial);
  dospc::PC& pc = dospc::Machine();
  int pressed = -1;
  int result = -1;
  for (bool done = false; !done;) {
    const cxl::Event e = cxl::wgetevent();
    const int cols = PickColumns(width, longest).columns;
    if (e.kind == cxl::Event::Kind::kPress) {
      // Leaves with result still -1, so the caller sees the same as after Escape.
      if (e.button == 1) break;
      const int r = e.row - srow - border, c = e.col - scol - border;
      pressed = list.ItemAt(r, c);
      if (pressed >= 0) {
        list.MoveTo(pressed);
        continue;
      }
      // Scroll marks repeat while the button is held.
      int delta = 0;
      if (e.col == ecol && e.row == srow + 1) delta = -1;
      if (e.col == ecol && e.row == erow - 1) delta = 1;
      if (e.row == erow && e.col >= scol + list.PageMarkCol() && e.col < scol + list.PageMarkCol() + 9) {
        const std::string mark = list.Above() && list.Below() ? "PgUp/PgDn" : list.Above() ? "PgUp" : "PgDn";
        const int at = e.col - scol - list.PageMarkCol();
        // Cells 0 to 3 page up, 5 to 8 page down, and the slash at 4 does nothing.
        if (mark == "PgUp/PgDn") delta = at < 4 ? -cxl::wrows() : at > 4 ? cxl::wrows() : 0;
        else if (at < 4) delta = mark == "PgUp" ? -cxl::wrows() : cxl::wrows();
      }
      if (delta == 0) continue;
      // Scrolls once even for a short click, then again after each delay while the button is down.
      do {
        list.ScrollRows(delta);
        pc.DelayMs(kRepeatDelayMs);
      } while (pc.MouseStatus().buttons & 1);
      continue;
    }
    if (e.kind == cxl::Event::Kind::kRelease) {
      const int at = list.ItemAt(e.row - srow - border, e.col - scol - border);
      // Only a release on the string that was pressed chooses it; dragging off cancels.
      if (at >= 0 && at == pressed) {
        result = at;
        done = true;
      }
      pressed = -1;
      continue;
    }
    const int cur = list.Current();
    switch (e.key) {
      case dospc::kKeyEsc:
        done = true;
        break;
      case dospc::kKeyEnter:
        result = cur;
        done = true;
        break;
      case dospc::kKeyLeft: list.MoveTo(cur - 1); break;
      case dospc::kKeyRight: list.MoveTo(cur + 1); break;
      case dospc::kKeyUp: if (cur - cols >= 0) list.MoveTo(cur - cols); break;
      // Stays put when the next row has no string in this column: with 7 strings in 3 columns, 5 +
      // 3 = 8 is past the end.
      case dospc::kKeyDown: if (cur + cols < list.Count()) list.MoveTo(cur + cols); break;
      case dospc::kKeyPgUp: list.MoveTo(std::max(0, cur - list.Page())); break;
      case dospc::kKeyPgDn: list.MoveTo(std::min(list.Count() - 1, cur + list.Page())); break;
      case dospc::kKeyHome: list.MoveTo(0); break;
      case dospc::kKeyEnd: list.MoveTo(list.Count() - 1); break;
      default: {
        const int ch = std::toupper(e.key & 0xFF);
        if (ch <= ' ') break;
        // Starts after the bar and wraps round, so repeating a letter steps through the strings
        // that begin with it.
        for (int k = 1; k < list.Count(); ++k) {
          const int i = (cur + k) % list.Count();
          const std::string& s = strings[static_cast<size_t>(i)];
          if (!s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == ch) {
            list.MoveTo(i);
            break;
          }
        }
      }
    }
  }
  cxl::wclose();
  cxl::werrset(result < 0 ? cxl::W_ESCPRESS : cxl::W_NOERROR);
  return result;
}
