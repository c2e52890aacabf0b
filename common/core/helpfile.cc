#include "common/core/helpfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace helpfile {

void EncodeRecord(const IndexEntry& entry, uint8_t out[kRecordSize]) {
  std::memset(out, 0, kRecordSize);
  out[0] = entry.number & 0xFF;
  out[1] = entry.number >> 8;
  std::memcpy(out + 2, entry.name.data(), std::min(entry.name.size(), kNameSize - 1));
  for (int i = 0; i < 4; ++i) out[32 + i] = static_cast<uint8_t>(entry.offset >> (8 * i));
}

IndexEntry DecodeRecord(const uint8_t in[kRecordSize]) {
  IndexEntry e;
  e.number = static_cast<uint16_t>(in[0] | (in[1] << 8));
  const char* name = reinterpret_cast<const char*>(in + 2);
  e.name.assign(name, strnlen(name, kNameSize));
  for (int i = 0; i < 4; ++i) e.offset |= static_cast<uint32_t>(in[32 + i]) << (8 * i);
  return e;
}

bool IsMarker(std::string_view line, char letter) {
  return line.size() >= 2 && line[0] == '*' &&
         std::toupper(static_cast<unsigned char>(line[1])) == std::toupper(static_cast<unsigned char>(letter));
}

dos::Status ReadLine(std::FILE* f, std::string& line) {
  line.clear();
  int c = 0;
  while (line.size() < kMaxLine && (c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && std::ferror(f)) {
    line.clear();
    return dos::Status::Unreadable(std::strerror(errno));
  }
  if (line.empty() && c == EOF) return dos::Status::NotFound("end of file");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return dos::Status::Ok();
}

dos::Status OpenFile(std::string_view path, dos::File& file) {
  file = dos::Open(path, "rb");
  if (file) return dos::Status::Ok();
  const int error = errno;
  return dos::Status::OpenFailed(error, std::string(path) + ": " + std::strerror(error));
}

dos::Status ReadIndex(std::FILE* f, std::vector<IndexEntry>& index) {
  index.clear();
  if (std::fseek(f, 0, SEEK_SET) != 0) return dos::Status::Unreadable(std::strerror(errno));
  // The first line is read up to and including its newline: the index starts
  // right after it.
  std::string first;
  int c = 0;
  while ((c = std::fgetc(f)) != EOF && c != '\n')
    if (first.size() < kMaxLine) first.push_back(static_cast<char>(c));
  if (std::ferror(f)) return dos::Status::Unreadable(std::strerror(errno));
  if (!IsMarker(first, 'I')) return dos::Status::Malformed("not a help file (no *I line at its start)");
  if (c == EOF) return dos::Status::Malformed("the file ends inside its *I line");
  uint8_t record[kRecordSize];
  for (;;) {
    const size_t got = std::fread(record, 1, kRecordSize, f);
    if (got < kRecordSize) {
      if (std::ferror(f)) return dos::Status::Unreadable(std::strerror(errno));
      return dos::Status::Malformed("the index ends without its end record after " + std::to_string(index.size()) +
                                    " entries");
    }
    IndexEntry e = DecodeRecord(record);
    if (e.offset == kEndOffset) return dos::Status::Ok();
    index.push_back(std::move(e));
  }
}

const IndexEntry* FindNumber(const std::vector<IndexEntry>& index, int number) {
  for (const IndexEntry& e : index)
    if (e.number == number) return &e;
  return nullptr;
}

const IndexEntry* FindName(const std::vector<IndexEntry>& index, std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (const IndexEntry& e : index)
    if (same(e.name, name)) return &e;
  return nullptr;
}

dos::Status ReadPages(std::FILE* f, uint32_t offset, Pages& pages) {
  pages.assign(1, {});
  if (offset > static_cast<uint32_t>(LONG_MAX) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
    return dos::Status::Malformed("category offset " + std::to_string(offset) + " is outside the file");
  std::string line;
  dos::Status read;
  while ((read = ReadLine(f, line)).ok()) {
    if (IsMarker(line, 'E')) return dos::Status::Ok();
    if (IsMarker(line, 'P')) {
      pages.emplace_back();
      continue;
    }
    pages.back().push_back(line);
  }
  if (read.code() == dos::Status::Code::kUnreadable) return read;
  return dos::Status::Malformed("the category at " + std::to_string(offset) + " ends without *E");
}

std::vector<Segment> SplitLine(std::string_view line, bool* unclosed) {
  std::vector<Segment> out;
  std::string text;
  bool in_reference = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^' && i + 1 < line.size() && line[i + 1] == '^') {
      text.push_back('^');
      ++i;
    } else if (line[i] == '^') {
      if (in_reference || !text.empty()) out.push_back({text, in_reference});
      text.clear();
      in_reference = !in_reference;
    } else {
      text.push_back(line[i]);
    }
  }
  if (in_reference || !text.empty()) out.push_back({text, in_reference});
  if (unclosed) *unclosed = in_reference;
  return out;
}

}  // namespace helpfile
