#include "common/core/fileutil.h"

#include <algorithm>

#include "platform/dos/dosfs.h"

int FileCopy(std::string_view source, std::string_view target) {
  dos::File in = dos::Open(source, "rb");
  if (!in) return 0;
  dos::File out = dos::Open(target, "wb");
  if (!out) return 0;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0)
    if (std::fwrite(buf, 1, n, out.get()) != n) return 0;
  if (std::ferror(in.get())) return 0;
  std::FILE* f = out.release();
  return std::fclose(f) == 0 ? 1 : 0;
}

int RenameOrCopy(std::string_view from, std::string_view to) {
  if (dos::Rename(from, to)) return 1;
  if (!FileCopy(from, to)) return 0;
  dos::Remove(from);
  return 1;
}

std::int64_t Copy_by_byte(std::FILE* source, std::FILE* target, std::int64_t count) {
  char buf[65536];
  std::int64_t done = 0;
  while (done < count) {
    size_t want = static_cast<size_t>(std::min<std::int64_t>(count - done, sizeof buf));
    size_t n = std::fread(buf, 1, want, source);
    if (n == 0) break;
    size_t w = std::fwrite(buf, 1, n, target);
    done += static_cast<std::int64_t>(w);
    if (w != n) break;
  }
  return done;
}
