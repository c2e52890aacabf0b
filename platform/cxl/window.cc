// Windows, text output, video set-up, screen save and restore.
#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"

namespace cxl {
namespace internal {
namespace {

int g_errno = W_NOERROR;
std::vector<std::unique_ptr<Window>> g_stack;  // bottom first; back() is active
WHandle g_next_handle = 1;
// Cells under all windows. Refreshed from the screen wherever no window
// covers it before the stack changes, so direct screen writes survive.
std::array<dospc::TextCell, dospc::kTextColumns * dospc::kTextRows> g_base{};
int g_cursor_start = 14, g_cursor_end = 15;

// Corner, horizontal, vertical and corner characters per border type:
// top-left, top, top-right, side, bottom-left, bottom, bottom-right.
struct BorderChars {
  uint8_t tl, top, tr, side, bl, bottom, br;
};
constexpr std::array<BorderChars, 6> kBorders = {{
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {' ', ' ', ' ', ' ', ' ', ' ', ' '},
}};

bool OnScreen(int r, int c) { return r >= 0 && r < dospc::kTextRows && c >= 0 && c < dospc::kTextColumns; }

dospc::TextCell& CellOf(Window& w, int r, int c) {
  return w.cells[static_cast<size_t>(r - w.srow) * (w.ecol - w.scol + 1) + (c - w.scol)];
}

// True when no window above `w` in the stack covers the cell.
bool Visible(const Window& w, int r, int c) {
  bool above = false;
  for (const auto& other : g_stack) {
    if (above && other->Contains(r, c)) return false;
    if (other.get() == &w) above = true;
  }
  return true;
}

bool Covered(int r, int c) {
  return std::any_of(g_stack.begin(), g_stack.end(), [&](const auto& w) { return w->Contains(r, c); });
}

void SyncBase() {
  dospc::PC& pc = dospc::Machine();
  for (int r = 0; r < dospc::kTextRows; ++r)
    for (int c = 0; c < dospc::kTextColumns; ++c)
      if (!Covered(r, c)) g_base[r * dospc::kTextColumns + c] = pc.Cell(r, c);
}

// Redraws the screen from the background and the stack.
void Compose() {
  dospc::PC& pc = dospc::Machine();
  auto cells = pc.TextCells();
  std::copy(g_base.begin(), g_base.end(), cells.begin());
  for (const auto& w : g_stack)
    for (int r = w->srow; r <= w->erow; ++r)
      for (int c = w->scol; c <= w->ecol; ++c)
        if (OnScreen(r, c)) cells[r * dospc::kTextColumns + c] = CellOf(*w, r, c);
  pc.Touch();
}

void DrawBorderLine(Window& w, int border) {
  if (w.btype == BT_NONE) return;
  const BorderChars& b = kBorders[w.btype];
  const int r = border == BRD_TOP ? w.srow : w.erow;
  for (int c = w.scol; c <= w.ecol; ++c) {
    uint8_t ch = border == BRD_TOP ? b.top : b.bottom;
    if (c == w.scol) ch = border == BRD_TOP ? b.tl : b.bl;
    if (c == w.ecol) ch = border == BRD_TOP ? b.tr : b.br;
    PutOuter(w, r, c, {ch, static_cast<uint8_t>(w.battr)});
  }
}

Window* Find(WHandle h) {
  for (auto& w : g_stack)
    if (w->handle == h) return w.get();
  return nullptr;
}

void Scroll(Window& w) {
  const int b = w.Border();
  for (int r = 0; r + 1 < w.Rows(); ++r)
    for (int c = 0; c < w.Cols(); ++c)
      PutOuter(w, w.srow + b + r, w.scol + b + c, CellOf(w, w.srow + b + r + 1, w.scol + b + c));
  for (int c = 0; c < w.Cols(); ++c)
    PutOuter(w, w.srow + b + w.Rows() - 1, w.scol + b + c, {' ', static_cast<uint8_t>(w.attr)});
}

int PutText(int row, int col, int attr, std::string_view text, bool inner) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  if (inner) return PrintsTo(w->handle, row, col, attr, text);
  const int b = 0;
  const int width = inner ? w->Cols() : w->ecol - w->scol + 1;
  const int height = inner ? w->Rows() : w->erow - w->srow + 1;
  if (row < 0 || row >= height || col < 0 || col >= width) return Fail(W_INVCOORD);
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < width; ++i)
    PutOuter(*w, w->srow + b + row, w->scol + b + col + static_cast<int>(i),
             {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(attr)});
  return Fail(W_NOERROR);
}

}  // namespace

void SetError(int code) { g_errno = code; }
int Fail(int code) {
  g_errno = code;
  return code;
}

Window* Active() {
  if (g_stack.empty()) {
    g_errno = W_NOACTIVE;
    return nullptr;
  }
  return g_stack.back().get();
}

void PutOuter(Window& w, int r, int c, dospc::TextCell cell) {
  if (!w.Contains(r, c)) return;
  CellOf(w, r, c) = cell;
  if (OnScreen(r, c) && Visible(w, r, c)) dospc::Machine().SetCell(r, c, cell);
}

Window* FindWindow(WHandle handle) { return Find(handle); }

int PrintsTo(WHandle handle, int row, int col, int attr, std::string_view text) {
  Window* w = Find(handle);
  if (!w) return Fail(W_NOACTIVE);
  if (row < 0 || row >= w->Rows() || col < 0 || col >= w->Cols()) return Fail(W_INVCOORD);
  const int b = w->Border();
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < w->Cols(); ++i)
    PutOuter(*w, w->srow + b + row, w->scol + b + col + static_cast<int>(i),
             {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(attr)});
  return Fail(W_NOERROR);
}

void PlaceCursor() {
  if (g_stack.empty()) return;
  const Window& w = *g_stack.back();
  dospc::Machine().SetCursor(w.srow + w.Border() + w.row, w.scol + w.Border() + w.col);
}

}  // namespace internal

using internal::Active;
using internal::Fail;
using internal::PutOuter;
using internal::Window;
using namespace internal;

int werrno() { return g_errno; }
void werrset(int code) { g_errno = code; }

void videoinit() {
  dospc::PC& pc = dospc::Machine();
  if (pc.InGraphics()) pc.LeaveGraphics();
  if (pc.CursorVisible()) {
    g_cursor_start = pc.CursorStart();
    g_cursor_end = pc.CursorEnd();
  }
}

void hidecur() {
  dospc::PC& pc = dospc::Machine();
  if (pc.CursorVisible()) {
    g_cursor_start = pc.CursorStart();
    g_cursor_end = pc.CursorEnd();
  }
  pc.SetCursorShape(0x20 | g_cursor_start, g_cursor_end);
}

void showcur() { dospc::Machine().SetCursorShape(g_cursor_start & 0x1F, g_cursor_end); }

void cclrscrn(int attr) {
  dospc::PC& pc = dospc::Machine();
  g_base.fill({' ', static_cast<uint8_t>(attr)});
  Compose();
  pc.SetCursor(0, 0);
}

WHandle wopen(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr) {
  if (btype < 0 || btype > BT_NONE || srow < 0 || scol < 0 || srow >= dospc::kTextRows ||
      scol >= dospc::kTextColumns || erow < srow || ecol < scol) {
    Fail(W_INVCOORD);
    return 0;
  }
  const int border = btype == BT_NONE ? 0 : 1;
  if (erow - srow + 1 <= 2 * border || ecol - scol + 1 <= 2 * border) {
    Fail(W_INVCOORD);
    return 0;
  }
  SyncBase();
  auto w = std::make_unique<Window>();
  try {
    w->cells.assign(static_cast<size_t>(erow - srow + 1) * (ecol - scol + 1),
                    {' ', static_cast<uint8_t>(wattr)});
  } catch (const std::bad_alloc&) {
    Fail(W_ALLOCERR);
    return 0;
  }
  w->handle = g_next_handle++;
  w->srow = srow;
  w->scol = scol;
  w->erow = erow;
  w->ecol = ecol;
  w->btype = btype;
  w->battr = battr;
  w->wattr = wattr;
  w->attr = wattr;
  Window& win = *w;
  g_stack.push_back(std::move(w));
  for (int r = srow; r <= erow; ++r)
    for (int c = scol; c <= ecol; ++c) PutOuter(win, r, c, {' ', static_cast<uint8_t>(wattr)});
  if (border) {
    DrawBorderLine(win, BRD_TOP);
    DrawBorderLine(win, BRD_BOTTOM);
    const uint8_t side = kBorders[btype].side;
    for (int r = srow + 1; r < erow; ++r) {
      PutOuter(win, r, scol, {side, static_cast<uint8_t>(battr)});
      PutOuter(win, r, ecol, {side, static_cast<uint8_t>(battr)});
    }
  }
  PlaceCursor();
  Fail(W_NOERROR);
  return win.handle;
}

int wclose() {
  if (!Active()) return W_NOACTIVE;
  SyncBase();
  g_stack.pop_back();
  Compose();
  PlaceCursor();
  return Fail(W_NOERROR);
}

void wcloseall() {
  while (!g_stack.empty()) wclose();
}

int wactiv(WHandle handle) {
  auto it = std::find_if(g_stack.begin(), g_stack.end(), [&](const auto& w) { return w->handle == handle; });
  if (it == g_stack.end()) return Fail(W_NOACTIVE);
  if (it + 1 != g_stack.end()) {
    SyncBase();
    std::unique_ptr<Window> w = std::move(*it);
    g_stack.erase(it);
    g_stack.push_back(std::move(w));
    Compose();
  }
  PlaceCursor();
  return Fail(W_NOERROR);
}

WHandle whandle() { return g_stack.empty() ? 0 : g_stack.back()->handle; }
bool wisopen(WHandle handle) { return Find(handle) != nullptr; }

int wtitle(std::string_view title, int pos, int attr) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  DrawBorderLine(*w, BRD_TOP);
  if (title.empty()) return Fail(W_NOERROR);
  const int width = w->ecol - w->scol + 1;
  const int len = static_cast<int>(title.size());
  if (len > width - 2) return Fail(W_STRLONG);
  int offset = 1;
  if (pos == TCENTER) offset = (width - len) / 2;
  if (pos == TRIGHT) offset = width - 1 - len;
  return wmessage(title, BRD_TOP, offset, attr);
}

int wmessage(std::string_view text, int border, int offset, int attr) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  return PutText(border == BRD_TOP ? 0 : w->erow - w->srow, offset, attr, text, /*inner=*/false);
}

int wbprints(int row, int col, int attr, std::string_view text) { return PutText(row, col, attr, text, false); }

int wprints(int row, int col, int attr, std::string_view text) { return PutText(row, col, attr, text, true); }

int wprintc(int row, int col, int attr, uint8_t ch) {
  const char c = static_cast<char>(ch);
  return PutText(row, col, attr, std::string_view(&c, 1), true);
}

int wcenters(int row, int attr, std::string_view text) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  const int len = static_cast<int>(text.size());
  if (len > w->Cols()) return Fail(W_STRLONG);
  return wprints(row, (w->Cols() - len) / 2, attr, text);
}

int wrjusts(int row, int rjcol, int attr, std::string_view text) {
  const int len = static_cast<int>(text.size());
  if (len > rjcol + 1) return Fail(W_STRLONG);
  return wprints(row, rjcol - len + 1, attr, text);
}

int wputc(uint8_t ch) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  if (ch == '\n') {
    w->col = 0;
    ++w->row;
  } else if (ch == '\r') {
    w->col = 0;
  } else {
    if (w->col >= w->Cols()) {
      w->col = 0;
      ++w->row;
    }
    if (w->row >= w->Rows()) {
      Scroll(*w);
      w->row = w->Rows() - 1;
    }
    PutOuter(*w, w->srow + w->Border() + w->row, w->scol + w->Border() + w->col, {ch, static_cast<uint8_t>(w->attr)});
    ++w->col;
  }
  if (w->row >= w->Rows()) {
    Scroll(*w);
    w->row = w->Rows() - 1;
  }
  PlaceCursor();
  return Fail(W_NOERROR);
}

int wputs(std::string_view text) {
  for (char c : text)
    if (int e = wputc(static_cast<uint8_t>(c))) return e;
  return W_NOERROR;
}

int wtextattr(int attr) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  w->attr = attr;
  return Fail(W_NOERROR);
}

int wgotoxy(int row, int col) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  if (row < 0 || row >= w->Rows() || col < 0 || col >= w->Cols()) return Fail(W_INVCOORD);
  w->row = row;
  w->col = col;
  PlaceCursor();
  return Fail(W_NOERROR);
}

int wreadcur(int* row, int* col) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  *row = w->row;
  *col = w->col;
  return Fail(W_NOERROR);
}

int wcclear(int attr) {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  const int b = w->Border();
  for (int r = 0; r < w->Rows(); ++r)
    for (int c = 0; c < w->Cols(); ++c)
      PutOuter(*w, w->srow + b + r, w->scol + b + c, {' ', static_cast<uint8_t>(attr)});
  w->row = w->col = 0;
  PlaceCursor();
  return Fail(W_NOERROR);
}

int wclear() {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  return wcclear(w->wattr);
}

int wclreol() {
  Window* w = Active();
  if (!w) return W_NOACTIVE;
  const int b = w->Border();
  for (int c = w->col; c < w->Cols(); ++c)
    PutOuter(*w, w->srow + b + w->row, w->scol + b + c, {' ', static_cast<uint8_t>(w->attr)});
  return Fail(W_NOERROR);
}

int wrows() { return g_stack.empty() ? 0 : g_stack.back()->Rows(); }
int wcols() { return g_stack.empty() ? 0 : g_stack.back()->Cols(); }

std::unique_ptr<SavedScreen> ssave() {
  const dospc::PC& pc = dospc::Machine();
  std::unique_ptr<SavedScreen> s(new (std::nothrow) SavedScreen);
  if (!s) {
    Fail(W_ALLOCERR);
    return nullptr;
  }
  try {
    s->cells.assign(pc.TextCells().begin(), pc.TextCells().end());
  } catch (const std::bad_alloc&) {
    Fail(W_ALLOCERR);
    return nullptr;
  }
  s->cursor_row = pc.CursorRow();
  s->cursor_col = pc.CursorCol();
  s->cursor_start = pc.CursorStart();
  s->cursor_end = pc.CursorEnd();
  Fail(W_NOERROR);
  return s;
}

void srestore(const SavedScreen& saved) {
  dospc::PC& pc = dospc::Machine();
  auto cells = pc.TextCells();
  std::copy_n(saved.cells.begin(), std::min(saved.cells.size(), cells.size()), cells.begin());
  pc.Touch();
  pc.SetCursor(saved.cursor_row, saved.cursor_col);
  pc.SetCursorShape(saved.cursor_start, saved.cursor_end);
}

}  // namespace cxl
