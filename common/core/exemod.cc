#include "common/core/exemod.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/core/filenames.h"
#include "platform/dos/dosfs.h"

int exe_findstr(std::FILE* stream, std::string_view marker, long long* position) {
  if (marker.empty()) return 0;
  long long at = std::ftell(stream);
  if (at < 0) return 0;
  long long start = 0;
  std::size_t j = 0;
  for (int c; (c = std::getc(stream)) != EOF; ++at) {
    const char ch = static_cast<char>(c);
    if (j == 0) {
      if (ch == marker[0]) {
        start = at;
        j = 1;
      }
    } else if (ch == marker[j]) {
      ++j;
    } else {
      // The byte may begin the marker itself: read it again as a first byte.
      std::ungetc(c, stream);
      --at;
      j = 0;
      continue;
    }
    if (j == marker.size()) {
      *position = start;
      return 1;
    }
  }
  return 0;
}

bool exe_write(std::FILE* stream, long long position, long long offset, std::span<const std::uint8_t> data) {
  if (std::fseek(stream, static_cast<long>(position + offset), SEEK_SET) != 0) return false;
  return std::fwrite(data.data(), 1, data.size(), stream) == data.size();
}

namespace {

bool Marker_at(std::FILE* f, long long position, std::string_view marker) {
  if (position <= 0 || std::fseek(f, static_cast<long>(position), SEEK_SET) != 0) return false;
  std::string got(marker.size(), '\0');
  return std::fread(got.data(), 1, got.size(), f) == got.size() && got == marker;
}

void Put32(std::uint8_t* p, long long value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace

int Update_Exe_File(std::string_view exe_path, std::string_view marker, long long offset, std::span<std::uint8_t> data,
                    long long known_position) {
  // The file is replaced, not written in place, but a read-only executable
  // stays as read-only as it would be to an update in place.
  if (::access(dos::HostPath(exe_path).c_str(), W_OK) != 0) return kExeCannotOpen;
  dos::File exe = dos::Open(exe_path, "rb");
  if (!exe) return kExeCannotOpen;
  const long long length = dos::FileLength(exe.get());
  if (length < 0) return kExeCannotOpen;

  long long position = known_position;
  if (!Marker_at(exe.get(), position, marker)) {
    std::rewind(exe.get());
    if (!exe_findstr(exe.get(), marker, &position)) return kExeNoMarker;
  }
  // A marker too near the end to hold the block is not the block.
  if (position + offset < 0 || position + offset + static_cast<long long>(data.size()) > length) return kExeNoMarker;
  if (offset == 0 && data.size() >= 12) Put32(data.data() + 8, position);

  dos::ReplaceFile copy(exe_path, NameAndExtension(exe_path) + ".$$$");
  if (!copy.ok()) return kExeCannotOpen;
  std::rewind(exe.get());
  std::vector<char> buffer(1 << 16);
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), exe.get())) > 0;) {
    if (std::fwrite(buffer.data(), 1, got, copy.get()) != got) return kExeCannotOpen;
  }
  if (std::ferror(exe.get())) return kExeCannotOpen;
  if (!exe_write(copy.get(), position, offset, data)) return kExeCannotOpen;
  exe.reset();
  return copy.Commit(dos::Durability::kUserData) ? kExeUpdated : kExeCannotOpen;
}
