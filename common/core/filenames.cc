#include "common/core/filenames.h"

#include <cctype>
#include <vector>

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

struct Split {
  std::string_view drive;  // "X:" or empty
  std::string_view dir;    // up to and including the last separator
  std::string_view name;   // without extension
  std::string_view ext;    // with its dot
};

Split SplitPath(std::string_view p) {
  Split s;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    s.drive = p.substr(0, 2);
    p.remove_prefix(2);
  }
  size_t last_sep = std::string_view::npos;
  for (size_t i = 0; i < p.size(); ++i)
    if (IsSep(p[i])) last_sep = i;
  std::string_view file = p;
  if (last_sep != std::string_view::npos) {
    s.dir = p.substr(0, last_sep + 1);
    file = p.substr(last_sep + 1);
  }
  size_t dot = file.rfind('.');
  // "." and ".." are directory names, not extensions.
  if (dot != std::string_view::npos && file != "." && file != "..") {
    s.name = file.substr(0, dot);
    s.ext = file.substr(dot);
  } else {
    s.name = file;
  }
  return s;
}

char SeparatorStyle(std::string_view p) {
  for (char c : p)
    if (c == '\\') return '\\';
  for (char c : p)
    if (c == '/') return '/';
  return '\\';
}

std::vector<std::string_view> Components(std::string_view p) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < p.size()) {
    while (i < p.size() && IsSep(p[i])) ++i;
    size_t start = i;
    while (i < p.size() && !IsSep(p[i])) ++i;
    if (i > start) out.push_back(p.substr(start, i - start));
  }
  return out;
}

bool HasDriveAt(std::string_view p) { return p.size() >= 2 && p[1] == ':'; }

}  // namespace

std::string Makefname(std::string_view path, std::string_view extension) {
  Split s = SplitPath(path);
  std::string r;
  r.reserve(path.size() + extension.size());
  r.append(s.drive).append(s.dir).append(s.name).append(extension);
  return r;
}

std::string RawName(std::string_view path) { return std::string(SplitPath(path).name); }

std::string NameAndExtension(std::string_view path) {
  Split s = SplitPath(path);
  return std::string(s.name) + std::string(s.ext);
}

std::string DriveAndPath(std::string_view path) {
  Split s = SplitPath(path);
  return std::string(s.drive) + std::string(s.dir);
}

std::string PathAndName(std::string_view path) {
  Split s = SplitPath(path);
  return std::string(s.drive) + std::string(s.dir) + std::string(s.name);
}

std::string ExtensionOnly(std::string_view path) { return std::string(SplitPath(path).ext); }

std::string PathOnly(std::string_view path) { return std::string(SplitPath(path).dir); }

std::string Short_Name(std::string_view path, int width) {
  if (path.empty()) return "<None>";
  const char sep = SeparatorStyle(path);
  std::vector<std::string_view> comps = Components(path);
  if (comps.empty()) return std::string(1, sep);
  const int budget = width - 6;
  int t = 0;
  size_t taken = 0;  // components taken from the end
  for (size_t k = comps.size(); k-- > 0;) {
    int len = static_cast<int>(comps[k].size());
    if (t + len + 1 < budget) {
      t += len + 1;
      ++taken;
    } else {
      break;
    }
  }
  auto join_tail = [&](size_t count) {
    std::string r;
    for (size_t k = comps.size() - count; k < comps.size(); ++k) {
      if (!r.empty()) r += sep;
      r.append(comps[k]);
    }
    return r;
  };
  if (taken == comps.size()) {
    std::string r;
    if (IsSep(path.front())) r += sep;
    return r + join_tail(taken);
  }
  if (taken > 0) {
    std::string r;
    if (HasDriveAt(path)) r.append(path.substr(0, 2));
    r += sep;
    r += "...";
    r += sep;
    return r + join_tail(taken);
  }
  std::string n = NameAndExtension(path);
  if (comps.size() > 1 || n.size() < path.size()) {
    std::string dotted = "..." + n;
    if (static_cast<int>(dotted.size()) < width) return dotted;
  }
  if (static_cast<int>(n.size()) < width) return n;
  if (width > 3) return "...";
  return "";
}

std::string Short_Path(std::string_view directory, int width) {
  if (directory == "<None>") return "<None>";
  if (directory.empty()) return "";
  const char sep = SeparatorStyle(directory);
  std::vector<std::string_view> comps = Components(directory);
  std::string_view drive;
  if (!comps.empty() && HasDriveAt(comps.front()) && comps.front().size() == 2) {
    drive = comps.front();
    comps.erase(comps.begin());
  }
  const int budget = width - 6;
  int t = 1;  // the leading separator
  size_t taken = 0;
  for (size_t k = comps.size(); k-- > 0;) {
    int len = static_cast<int>(comps[k].size());
    if (t + len + 1 < budget) {
      t += len + 1;
      ++taken;
    } else {
      break;
    }
  }
  std::string r(drive);
  r += sep;
  if (taken < comps.size()) {
    r += "...";
    r += sep;
  }
  for (size_t k = comps.size() - taken; k < comps.size(); ++k) {
    r.append(comps[k]);
    r += sep;
  }
  return r;
}
