// Bar and pull-down menus.
#include <algorithm>
#include <cctype>

#include "platform/cxl/cxl.h"
#include "platform/cxl/state.h"
#include "platform/pc/keycodes.h"

namespace cxl {
using namespace internal;

namespace {

struct Menu;

struct Item {
  int row = 0, col = 0;
  std::string text;
  char schar = 0;
  int tag = 0;
  int fmask = 0;
  std::function<void()> select;
  int help = 0;
  Menu* sub = nullptr;
};

struct Menu {
  int srow = 0, scol = 0, erow = 0, ecol = 0, btype = 0, battr = 0, wattr = 0;
  std::function<void()> open;
  std::vector<Item> items;
  Menu* parent = nullptr;
  bool ended = false;
  int taginit = 0, type = 0, barwidth = 0, textpos = 0;
  int textattr = 0, scharattr = 0, noselattr = 0, barattr = 0;
  WHandle win = 0;  // while showing
  int cur = -1;
};

struct Tree {
  std::vector<std::unique_ptr<Menu>> menus;
  Menu* building = nullptr;
  bool complete = false;
  bool running = false;
  std::vector<uint16_t> xkeys;
};

std::vector<std::unique_ptr<Tree>> g_trees;  // newest last
uint16_t g_menu_key = 0;

struct Outcome {
  enum class Kind {
    kEscape,  // left with Escape (or right click)
    kClosed,  // an item closed its menu
    kEnd,     // the whole menu ends with `tag`
    kKey,     // an exit key ends the whole menu
    kPrev,    // Left in a pull-down: open the bar's previous item
    kNext,
    kClick,   // a click outside this menu, for the menus below
    kFailed,  // the window could not be opened
  };
  Kind kind = Kind::kEscape;
  int tag = -1;
  int row = 0, col = 0;
};

bool Selectable(const Item& it) { return !(it.fmask & M_NOSEL); }

int BarWidth(const Menu& m, const Item& it) {
  return m.barwidth > 0 ? m.barwidth : static_cast<int>(it.text.size()) + m.textpos;
}

void DrawItem(const Menu& m, int idx) {
  if (!m.win) return;
  const Item& it = m.items[static_cast<size_t>(idx)];
  const bool bar = idx == m.cur;
  const int width = BarWidth(m, it);
  const int base = bar ? m.barattr : m.textattr;
  PrintsTo(m.win, it.row, it.col, base, std::string(static_cast<size_t>(width), ' '));
  const int attr = bar ? m.barattr : Selectable(it) ? m.textattr : m.noselattr;
  PrintsTo(m.win, it.row, it.col + m.textpos, attr, it.text);
  if (!bar && Selectable(it) && it.schar) {
    const size_t at = it.text.find(it.schar);
    if (at != std::string::npos)
      PrintsTo(m.win, it.row, it.col + m.textpos + static_cast<int>(at), m.scharattr, std::string(1, it.schar));
  }
}

void DrawAll(const Menu& m) {
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) DrawItem(m, i);
}

// Next selectable item from `from` in direction `step`, wrapping; -1 if none.
int Step(const Menu& m, int from, int step) {
  const int n = static_cast<int>(m.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from + step * k) % n + n) % n;
    if (Selectable(m.items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void MoveBar(Menu& m, int to) {
  if (to < 0 || to == m.cur) return;
  const int old = m.cur;
  m.cur = to;
  if (old >= 0) DrawItem(m, old);
  DrawItem(m, to);
}

int ItemAt(const Menu& m, int row, int col) {
  Window* w = FindWindow(m.win);
  int r = 0, c = 0;
  if (!w || !w->Inner(row, col, &r, &c)) return -1;
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
    const Item& it = m.items[static_cast<size_t>(i)];
    if (r == it.row && c >= it.col && c < it.col + BarWidth(m, it)) return i;
  }
  return -1;
}

bool HotMatch(const Menu& m, const Item& it, uint8_t ch) {
  if (!it.schar || !ch) return false;
  if (m.type & M_NOCASE)
    return std::toupper(static_cast<unsigned char>(it.schar)) == std::toupper(ch);
  return static_cast<uint8_t>(it.schar) == ch;
}

void Close(Menu& m) {
  if (m.win && wisopen(m.win)) {
    wactiv(m.win);
    wclose();
  }
  m.win = 0;
}

Outcome Run(Tree& tree, Menu& m);

// Selecting item `idx` of `m`. Returns true with `out` set when `m` must
// stop running.
bool Choose(Tree& tree, Menu& m, int idx, Outcome& out) {
  MoveBar(m, idx);
  for (;;) {
    Item& it = m.items[static_cast<size_t>(m.cur)];
    if (it.sub) {
      Outcome o = Run(tree, *it.sub);
      switch (o.kind) {
        case Outcome::Kind::kEscape:
        case Outcome::Kind::kClosed:
        case Outcome::Kind::kFailed:
          return false;
        case Outcome::Kind::kPrev:
        case Outcome::Kind::kNext: {
          const int to = Step(m, m.cur, o.kind == Outcome::Kind::kPrev ? -1 : 1);
          MoveBar(m, to);
          if (to >= 0 && m.items[static_cast<size_t>(to)].sub) continue;
          return false;
        }
        case Outcome::Kind::kClick: {
          const int at = ItemAt(m, o.row, o.col);
          if (at >= 0 && Selectable(m.items[static_cast<size_t>(at)])) {
            MoveBar(m, at);
            continue;
          }
          out = o;
          return true;
        }
        default:
          out = o;
          return true;
      }
    }
    const int flags = it.fmask;
    const int tag = it.tag;
    if (!it.select) {
      out = {Outcome::Kind::kEnd, tag};
      return true;
    }
    if (flags & M_CLOSB) Close(m);
    whelpcat(it.help);
    // Copy: the function may redefine menus, but not this one's items.
    std::function<void()> func = it.select;
    func();
    if (flags & M_CLALL) {
      out = {Outcome::Kind::kEnd, tag};
      return true;
    }
    if (flags & (M_CLOSB | M_CLOSE)) {
      out = {m.parent ? Outcome::Kind::kClosed : Outcome::Kind::kEnd, tag};
      return true;
    }
    if (m.win) wactiv(m.win);
    if (m.cur >= 0 && !Selectable(m.items[static_cast<size_t>(m.cur)])) {
      const int to = Step(m, m.cur, 1);
      if (to >= 0) m.cur = to;
    }
    DrawAll(m);
    return false;
  }
}

Outcome Run(Tree& tree, Menu& m) {
  m.win = wopen(m.srow, m.scol, m.erow, m.ecol, m.btype, m.battr, m.wattr);
  if (!m.win) return {Outcome::Kind::kFailed};
  if (m.open) m.open();
  m.cur = -1;
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i)
    if (m.items[static_cast<size_t>(i)].tag == m.taginit && Selectable(m.items[static_cast<size_t>(i)])) m.cur = i;
  if (m.cur < 0) m.cur = Step(m, -1, 1);
  DrawAll(m);
  const bool horizontal = m.type & M_HORZ;
  const bool pulldown = (m.type & M_PD) && m.parent;
  auto finish = [&](Outcome o) {
    Close(m);
    return o;
  };
  int pressed = -1;
  for (;;) {
    if (m.cur < 0) {
      Fail(W_NOITMDEF);
      return finish({Outcome::Kind::kFailed});
    }
    whelpcat(m.items[static_cast<size_t>(m.cur)].help);
    hidecur();
    const Event e = wgetevent();
    Outcome out;
    if (e.kind == Event::Kind::kPress) {
      if (e.button == 1) return finish({Outcome::Kind::kEscape});
      pressed = ItemAt(m, e.row, e.col);
      if (pressed >= 0 && Selectable(m.items[static_cast<size_t>(pressed)])) {
        MoveBar(m, pressed);
      } else if (pressed < 0 && m.parent) {
        return finish({Outcome::Kind::kClick, -1, e.row, e.col});
      }
      continue;
    }
    if (e.kind == Event::Kind::kRelease) {
      const int at = ItemAt(m, e.row, e.col);
      const bool same = at >= 0 && at == pressed;
      pressed = -1;
      if (same && Selectable(m.items[static_cast<size_t>(at)]) && Choose(tree, m, at, out)) return finish(out);
      continue;
    }
    const uint16_t key = e.key;
    if (std::find(tree.xkeys.begin(), tree.xkeys.end(), key) != tree.xkeys.end()) {
      g_menu_key = key;
      return finish({Outcome::Kind::kKey});
    }
    const int prev = horizontal ? dospc::kKeyLeft : dospc::kKeyUp;
    const int next = horizontal ? dospc::kKeyRight : dospc::kKeyDown;
    if (key == dospc::kKeyEsc) return finish({Outcome::Kind::kEscape});
    if (key == dospc::kKeyEnter || (horizontal && key == dospc::kKeyDown && m.items[static_cast<size_t>(m.cur)].sub)) {
      if (Choose(tree, m, m.cur, out)) return finish(out);
    } else if (key == prev) {
      MoveBar(m, Step(m, m.cur, -1));
    } else if (key == next) {
      MoveBar(m, Step(m, m.cur, 1));
    } else if (pulldown && (key == dospc::kKeyLeft || key == dospc::kKeyRight)) {
      return finish({key == dospc::kKeyLeft ? Outcome::Kind::kPrev : Outcome::Kind::kNext});
    } else if (key == dospc::kKeyHome) {
      MoveBar(m, Step(m, -1, 1));
    } else if (key == dospc::kKeyEnd) {
      MoveBar(m, Step(m, 0, -1));
    } else {
      const uint8_t ch = key & 0xFF;
      for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
        const Item& it = m.items[static_cast<size_t>(i)];
        if (Selectable(it) && HotMatch(m, it, ch)) {
          if (Choose(tree, m, i, out)) return finish(out);
          break;
        }
      }
    }
  }
}

Tree* Building() {
  if (g_trees.empty() || g_trees.back()->complete) return nullptr;
  return g_trees.back().get();
}

Item* FindItem(int tag, Menu** owner) {
  for (auto t = g_trees.rbegin(); t != g_trees.rend(); ++t)
    for (auto& m : (*t)->menus)
      for (auto& it : m->items)
        if (it.tag == tag) {
          *owner = m.get();
          return &it;
        }
  return nullptr;
}

int SetSelectable(int tag, bool on) {
  Menu* m = nullptr;
  Item* it = FindItem(tag, &m);
  if (!it) return Fail(W_NOITMDEF);
  if (on)
    it->fmask &= ~M_NOSEL;
  else
    it->fmask |= M_NOSEL;
  if (m->win) DrawItem(*m, static_cast<int>(it - m->items.data()));
  return Fail(W_NOERROR);
}

}  // namespace

int wmenubeg(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr, std::function<void()> open) {
  Tree* tree = Building();
  Menu* parent = nullptr;
  if (tree) {
    parent = tree->building;
    if (!parent || parent->items.empty() || parent->items.back().sub) return Fail(W_NOITMDEF);
  } else {
    g_trees.push_back(std::make_unique<Tree>());
    tree = g_trees.back().get();
  }
  auto m = std::make_unique<Menu>();
  m->srow = srow;
  m->scol = scol;
  m->erow = erow;
  m->ecol = ecol;
  m->btype = btype;
  m->battr = battr;
  m->wattr = wattr;
  m->open = std::move(open);
  m->parent = parent;
  if (parent) parent->items.back().sub = m.get();
  tree->building = m.get();
  tree->menus.push_back(std::move(m));
  return Fail(W_NOERROR);
}

int wmenuitm(int row, int col, std::string_view text, char schar, int tag, int fmask, std::function<void()> select,
             int help) {
  Tree* tree = Building();
  if (!tree || !tree->building) return Fail(W_NOMNUDEF);
  Item it;
  it.row = row;
  it.col = col;
  it.text = std::string(text);
  it.schar = schar;
  it.tag = tag;
  it.fmask = fmask;
  it.select = std::move(select);
  it.help = help;
  tree->building->items.push_back(std::move(it));
  return Fail(W_NOERROR);
}

int wmenuend(int taginit, int menutype, int barwidth, int textpos, int textattr, int scharattr, int noselattr,
             int barattr) {
  Tree* tree = Building();
  if (!tree || !tree->building) return Fail(W_NOMNUDEF);
  Menu& m = *tree->building;
  if (m.items.empty()) return Fail(W_NOITMDEF);
  m.taginit = taginit;
  m.type = menutype;
  m.barwidth = barwidth;
  m.textpos = textpos;
  m.textattr = textattr;
  m.scharattr = scharattr;
  m.noselattr = noselattr;
  m.barattr = barattr;
  m.ended = true;
  tree->building = m.parent;
  if (!m.parent) tree->complete = true;
  return Fail(W_NOERROR);
}

int wmenuxkeys(std::vector<uint16_t> keys) {
  Tree* tree = Building();
  if (!tree) return Fail(W_NOMNUDEF);
  tree->xkeys = std::move(keys);
  return Fail(W_NOERROR);
}

int wmenuget() {
  if (g_trees.empty() || !g_trees.back()->complete || g_trees.back()->running) {
    Fail(W_NOMNUDEF);
    return -1;
  }
  Tree* tree = g_trees.back().get();
  tree->running = true;
  const int saved_help = whelpcur();
  Outcome o = Run(*tree, *tree->menus.front());
  whelpcat(saved_help);
  std::erase_if(g_trees, [&](const auto& t) { return t.get() == tree; });
  switch (o.kind) {
    case Outcome::Kind::kEnd:
    case Outcome::Kind::kClosed:
      Fail(W_NOERROR);
      return o.tag;
    case Outcome::Kind::kKey:
      Fail(W_MENUKEY);
      return -1;
    case Outcome::Kind::kFailed:
      if (werrno() == W_NOERROR) Fail(W_INVCOORD);
      return -1;
    default:
      Fail(W_ESCPRESS);
      return -1;
  }
}

uint16_t wmenukey() { return g_menu_key; }

int wmenuienab(int tag) { return SetSelectable(tag, true); }
int wmenuidsab(int tag) { return SetSelectable(tag, false); }

int wmenuinum() {
  for (auto t = g_trees.rbegin(); t != g_trees.rend(); ++t) {
    if (!(*t)->running) continue;
    const Menu* inner = nullptr;
    for (auto& m : (*t)->menus)
      if (m->win) inner = m.get();  // pull-downs are defined after their bar
    if (inner && inner->cur >= 0) return inner->items[static_cast<size_t>(inner->cur)].tag;
  }
  return -1;
}

}  // namespace cxl
