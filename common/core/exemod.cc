#include "common/core/exemod.h"

#include <unistd.h>

#include <cerrno>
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

dos::Status exe_findblock(std::FILE* exe, std::string_view marker, long long offset, std::size_t size,
                          long long known_position, long long* position) {
  const long long length = dos::FileLength(exe);
  if (length < 0) return dos::Status::Unreadable(std::strerror(errno));
  long long at = known_position;
  if (!Marker_at(exe, at, marker)) {
    std::rewind(exe);
    if (!exe_findstr(exe, marker, &at)) {
      if (std::ferror(exe)) return dos::Status::Unreadable(std::strerror(errno));
      return dos::Status::NotFound("no marker \"" + std::string(marker) + "\"");
    }
  }
  // A marker too near the end to hold the block is not the block.
  if (at + offset < 0 || at + offset + static_cast<long long>(size) > length)
    return dos::Status::Malformed("the marker at " + std::to_string(at) + " is too near the end to hold the block");
  *position = at;
  return dos::Status::Ok();
}

int Update_Exe_File(std::string_view exe_path, std::string_view marker, long long offset, std::span<std::uint8_t> data,
                    long long known_position) {
  // The file is replaced, not written in place, but a read-only executable
  // stays as read-only as it would be to an update in place.
  if (::access(dos::HostPath(exe_path).c_str(), W_OK) != 0) return kExeCannotOpen;
  dos::File exe = dos::Open(exe_path, "rb");
  if (!exe) return kExeCannotOpen;
  long long position = 0;
  const dos::Status found = exe_findblock(exe.get(), marker, offset, data.size(), known_position, &position);
  if (found.code() == dos::Status::Code::kUnreadable) return kExeCannotOpen;
  if (!found.ok()) return kExeNoMarker;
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
