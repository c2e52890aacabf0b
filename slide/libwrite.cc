#include "slide/libwrite.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "common/core/filenames.h"
#include "common/core/fileutil.h"
#include "common/core/questions.h"
#include "slide/catalog.h"
#include "slide/error.h"
#include "slide/program.h"
#include "slide/slidefile.h"

namespace slide {

Catalog ReadCatalog(std::FILE* library, const std::string& path, ErrorCode read_error) {
  Catalog cat;
  long long length = dos::FileLength(library);
  if (length < 0) Error_and_out(read_error, path);
  cat.file_length = static_cast<std::uint64_t>(length);

  std::vector<CatalogEntry> read;
  // A rewrite must not take a read error for the end of the catalog and
  // drop the rest. Names are checked in catalog order up to the failure.
  const dos::Status status = ReadCatalogEntries(library, &read);
  for (const CatalogEntry& e : read)
    if (!UsableEntryName(e.name)) Error_and_out(kErrBadEntryName, e.name);
  if (!status.ok()) Error_and_out(read_error, path);
  std::fseek(library, kLibraryHeaderSize, SEEK_SET);
  std::vector<std::uint32_t> offsets;
  offsets.reserve(read.size());
  cat.entries.reserve(read.size());
  for (CatalogEntry& e : read) {
    offsets.push_back(e.offset);
    cat.entries.push_back({std::move(e.name), 0, 0});
  }

  // Each slide ends at the next higher offset; ties keep catalog order, so
  // of entries sharing an offset only the last holds the bytes.
  std::vector<std::size_t> order(offsets.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
  for (std::size_t p = 0; p < order.size(); ++p) {
    std::uint64_t start = std::min<std::uint64_t>(offsets[order[p]], cat.file_length);
    std::uint64_t end = cat.file_length;
    if (p + 1 < order.size()) end = std::min<std::uint64_t>(offsets[order[p + 1]], cat.file_length);
    SlideExtent& e = cat.entries[order[p]];
    e.start = start;
    e.size = end - start;
  }
  return cat;
}

std::vector<char> ReadHeader(std::FILE* library) {
  std::vector<char> header(kLibraryHeaderSize);
  std::fseek(library, 0, SEEK_SET);
  if (std::fread(header.data(), 1, header.size(), library) != header.size())
    std::memcpy(header.data(), kLibraryHeader, header.size());
  return header;
}

void CopyRange(std::FILE* source, const std::string& source_path, std::uint64_t start, std::uint64_t size,
               ErrorCode read_error, std::FILE* target, const std::string& target_path) {
  if (size == 0) return;
  const auto at = static_cast<off_t>(start);
  if (::ftello(source) != at && ::fseeko(source, at, SEEK_SET) != 0) Error_and_out(read_error, source_path);
  std::int64_t done = Copy_by_byte(source, target, static_cast<std::int64_t>(size));
  if (std::ferror(target)) Error_and_out(kErrWrite, target_path);
  if (static_cast<std::uint64_t>(done) != size) Error_and_out(read_error, source_path);
}

LibraryWriter::LibraryWriter(const std::string& library, ErrorCode open_error)
    : library_(library), file_(library, tmpfile1) {
  if (!file_.ok()) Error_and_out(open_error, library_);
}

void LibraryWriter::CheckWrite() {
  if (std::ferror(file_.get())) Error_and_out(kErrWrite, library_);
}

void LibraryWriter::Header(const char* bytes) {
  std::fwrite(bytes, 1, kLibraryHeaderSize, file_.get());
  CheckWrite();
}

void LibraryWriter::BeginCatalog(std::size_t entries) {
  next_offset_ = kLibraryHeaderSize + std::uint64_t{kCatalogEntrySize} * (entries + 1);
}

void LibraryWriter::Entry(const std::string& name, std::uint64_t size) {
  if (name.size() > static_cast<std::size_t>(kMaxEntryName)) Error_and_out(kErrNameTooLong, name);
  if (next_offset_ > UINT32_MAX) Error_and_out(kErrWrite, library_);
  Write_dir_entry(file_.get(), CatalogEntry{name, static_cast<std::uint32_t>(next_offset_)});
  next_offset_ += size;
  CheckWrite();
}

void LibraryWriter::EndCatalog() {
  Write_end_entry(file_.get());
  CheckWrite();
}

void LibraryWriter::Copy(std::FILE* source, const std::string& source_path, std::uint64_t start, std::uint64_t size,
                         ErrorCode read_error) {
  CopyRange(source, source_path, start, size, read_error, file_.get(), library_);
}

void LibraryWriter::Commit() {
  if (!file_.Commit(dos::Durability::kUserData)) Error_and_out(kErrWrite, library_);
}

namespace {

// True when the stream's next bytes are `id`; the position is kept.
bool BeginsWith(std::FILE* f, std::string_view id) {
  char head[64];
  const long at = std::ftell(f);
  const size_t n = std::fread(head, 1, id.size(), f);
  std::fseek(f, at < 0 ? 0 : at, SEEK_SET);
  return n == id.size() && std::string_view(head, n) == id;
}

}  // namespace

bool HasSlideIdentification(std::FILE* slide) { return BeginsWith(slide, kSlideIdentification); }

void CheckSlideIdentification(std::FILE* slide, const std::string& path) {
  if (HasSlideIdentification(slide)) return;
  Error_and_out(kErrNotASlide, path);
}

dos::File OpenOrFail(const std::string& path, ErrorCode code) {
  dos::File f = dos::Open(path, "rb");
  if (!f) Error_and_out(code, path);
  if (code == kErrOpenSlide) CheckSlideIdentification(f.get(), path);
  if ((code == kErrOpenLibrary || code == kErrOpenLibrary2) && !BeginsWith(f.get(), kLibraryIdentification))
    Error_and_out(kErrNotALibrary, path);
  return f;
}

bool AskOverwrite(const std::string& path) {
  if (prog.MenuMode && menu_hooks.ok_to_open) return menu_hooks.ok_to_open(path) != 0;
  return OK_to_open(path) != 0;
}

std::string ExtractFileName(const std::string& entry) {
  std::size_t cut = entry.find_last_of("/\\:");
  std::string base = cut == std::string::npos ? entry : entry.substr(cut + 1);
  if (base == "." || base == ".." || RawName(base).empty()) return kUnnamedEntry;
  return base;
}

std::vector<std::string> SlideArguments() {
  std::vector<std::string> slides;
  for (int i = 3; i < prog.argc(); ++i) slides.push_back(prog.arg(i));
  return slides;
}

std::vector<std::uint64_t> WriteNewEntries(LibraryWriter& out, const std::vector<std::string>& slides) {
  std::vector<std::uint64_t> sizes;
  sizes.reserve(slides.size());
  for (const std::string& slide : slides) {
    const std::string name = EntryName(slide);
    const std::string slidefile = Makefname(slide, ".SLD");
    dos::File f = OpenOrFail(slidefile, kErrOpenSlide);
    long long length = dos::FileLength(f.get());
    if (length < 0) Error_and_out(kErrOpenSlide, slidefile);
    out.Entry(name, static_cast<std::uint64_t>(length));
    sizes.push_back(static_cast<std::uint64_t>(length));
  }
  return sizes;
}

void CopyNewSlides(LibraryWriter& out, const std::vector<std::string>& slides,
                   const std::vector<std::uint64_t>& sizes) {
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const std::string slidefile = Makefname(slides[i], ".SLD");
    StatusMsg("Adding Slide: " + slidefile);
    dos::File f = OpenOrFail(slidefile, kErrOpenSlide);
    // The size measured for the catalog: a file changed since then must not
    // shift the slides after it.
    out.Copy(f.get(), slidefile, 0, sizes[i], kErrOpenSlide);
  }
}

}  // namespace slide
