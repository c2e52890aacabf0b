#include "slide/slidefile.h"

#include <algorithm>
#include <cstring>

namespace slide {
namespace {
constexpr size_t kBufferSize = 1 << 16;

std::int16_t Add16(std::int16_t a, int b) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a + b)); }
int SignedByte(int b) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(b)); }
}  // namespace

SlideStream::SlideStream(std::FILE* f, long long limit) : f_(f), limit_(limit), buf_(kBufferSize) {
  start_ = std::ftell(f);
  if (start_ < 0) start_ = 0;
}

bool SlideStream::Fill() {
  base_ += static_cast<long long>(end_);
  pos_ = end_ = 0;
  size_t want = buf_.size();
  if (limit_ >= 0) {
    long long left = limit_ - base_;
    if (left <= 0) return false;
    if (static_cast<long long>(want) > left) want = static_cast<size_t>(left);
  }
  end_ = std::fread(buf_.data(), 1, want, f_);
  return end_ > 0;
}

bool SlideStream::Skip(int n) {
  for (int i = 0; i < n; ++i)
    if (Get() < 0) return false;
  return true;
}

size_t SlideStream::Read(std::uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !Fill()) break;
    size_t take = std::min(n - done, end_ - pos_);
    std::memcpy(out + done, buf_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

bool SlideStream::Seek(long long position) {
  if (std::fseek(f_, start_ + position, SEEK_SET) != 0) return false;
  base_ = position;
  pos_ = end_ = 0;
  return true;
}

inline bool SlideReader::Word(std::int16_t* value) {
  int a = in_.Get();
  int b = in_.Get();
  if (a < 0 || b < 0) {
    if (sink_ && a >= 0) sink_->push_back(static_cast<std::uint8_t>(a));
    return false;
  }
  unsigned v = header_.high_byte_first ? (static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b))
                                       : (static_cast<unsigned>(b) << 8 | static_cast<unsigned>(a));
  *value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  if (sink_) {
    sink_->push_back(static_cast<std::uint8_t>(v));
    sink_->push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return true;
}

inline bool SlideReader::Head(std::uint8_t* low, std::uint8_t* kind) {
  if (pending_) {
    pending_ = false;
    *low = pending_low_;
    *kind = pending_kind_;
    return true;
  }
  int a = in_.Get();
  int b = in_.Get();
  if (a < 0 || b < 0) {
    if (sink_ && a >= 0) sink_->push_back(static_cast<std::uint8_t>(a));
    return false;
  }
  if (header_.high_byte_first) {
    *kind = static_cast<std::uint8_t>(a);
    *low = static_cast<std::uint8_t>(b);
  } else {
    *low = static_cast<std::uint8_t>(a);
    *kind = static_cast<std::uint8_t>(b);
  }
  if (sink_) {
    sink_->push_back(*low);
    sink_->push_back(*kind);
  }
  return true;
}

bool SlideReader::ReadHeader(SlideHeader* header) {
  header_ = SlideHeader{};
  header_ok_ = false;
  ended_ = false;
  truncated_ = false;
  pending_ = false;
  current_ = {};
  std::uint8_t* h = raw_header_.data();
  raw_header_size_ = 0;
  int need = 19;
  for (int i = 0; i < need; ++i) {
    int c = in_.Get();
    if (c >= 0) raw_header_size_ = i + 1;
    if (c < 0) {
      ended_ = truncated_ = true;
      if (header) *header = header_;
      return false;
    }
    h[i] = static_cast<std::uint8_t>(c);
    if (i == 18) need = (h[18] == 1) ? kOldHeaderSize : kNewHeaderSize;
  }
  header_.level = h[18];
  auto le16 = [&](int at) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(h[at] | h[at + 1] << 8)); };
  auto be16 = [&](int at) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(h[at] << 8 | h[at + 1])); };
  if (header_.old_format()) {
    double d;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | h[23 + i];
    std::memcpy(&d, &bits, sizeof d);
    header_.aspect = d;
    header_.High_x_dot = le16(19);
    header_.High_y_dot = le16(21);
  } else {
    std::uint32_t raw = static_cast<std::uint32_t>(h[23]) | static_cast<std::uint32_t>(h[24]) << 8 |
                        static_cast<std::uint32_t>(h[25]) << 16 | static_cast<std::uint32_t>(h[26]) << 24;
    header_.aspect_raw = static_cast<std::int32_t>(raw);
    header_.aspect = header_.aspect_raw / kAspectScale;
    header_.high_byte_first = h[29] == 0x12;
    header_.High_x_dot = header_.high_byte_first ? be16(19) : le16(19);
    header_.High_y_dot = header_.high_byte_first ? be16(21) : le16(21);
  }
  header_ok_ = true;
  if (header) *header = header_;
  return true;
}

const SlideRecord& SlideReader::Finish(bool truncated) {
  ended_ = true;
  truncated_ = truncated;
  rec_ = SlideRecord{};
  rec_.kind = RecordKind::End;
  return rec_;
}

void SlideReader::ReadFill() {
  rec_.kind = RecordKind::SolidFill;
  rec_.vertex_count = 0;
  std::int16_t n, y;
  if (!Word(&n) || !Word(&y)) {
    truncated_ = true;
    return;
  }
  for (;;) {
    std::uint8_t low, kind;
    if (!Head(&low, &kind)) {
      truncated_ = true;
      return;
    }
    if (kind != kSolidFillKind) {
      pending_ = true;
      pending_low_ = low;
      pending_kind_ = kind;
      return;
    }
    SlidePoint v;
    if (!Word(&v.x) || !Word(&v.y)) {
      truncated_ = true;
      return;
    }
    if (v.y < 0) return;  // the closing record
    if (rec_.vertex_count < kMaxFillVertices) rec_.vertices[rec_.vertex_count++] = v;
  }
}

// The records that are most of a slide, read straight from the buffer when
// it holds all their bytes. Anything else (fills, the end, a record cut by
// the buffer's edge, a pending head, re-encoding) takes the general path.
inline bool SlideReader::NextInBuffer() {
  if (!header_ok_ || ended_ || truncated_ || pending_ || sink_) return false;
  const std::uint8_t* p = in_.Peek(8);
  if (!p) return false;
  const bool be = header_.high_byte_first;
  const std::uint8_t b0 = be ? p[1] : p[0];
  const std::uint8_t kind = be ? p[0] : p[1];
  auto word = [&](int at) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(be ? (p[at] << 8 | p[at + 1]) : (p[at] | p[at + 1] << 8)));
  };
  switch (kind) {
    case kOffsetVectorKind:
      rec_.kind = RecordKind::OffsetVector;
      rec_.from = {Add16(current_.x, SignedByte(b0)), Add16(current_.y, SignedByte(p[2]))};
      rec_.to = {Add16(current_.x, SignedByte(p[3])), Add16(current_.y, SignedByte(p[4]))};
      current_ = rec_.from;
      in_.Advance(5);
      return true;
    case kCommonEndpointKind:
      rec_.kind = RecordKind::CommonEndpoint;
      rec_.from = current_;
      rec_.to = {Add16(current_.x, SignedByte(b0)), Add16(current_.y, SignedByte(p[2]))};
      current_ = rec_.to;
      in_.Advance(3);
      return true;
    case kColourKind:
      rec_.kind = RecordKind::Colour;
      rec_.colour = b0;
      in_.Advance(2);
      return true;
    case kEndKind:
    case kSolidFillKind:
      return false;
    default:
      rec_.kind = RecordKind::Vector;
      rec_.from = {word(0), word(2)};
      rec_.to = {word(4), word(6)};
      current_ = rec_.from;
      in_.Advance(8);
      return true;
  }
}

const SlideRecord& SlideReader::Next() {
  if (NextInBuffer()) return rec_;
  if (ended_) return rec_;
  if (!header_ok_ || truncated_) return Finish(true);
  std::uint8_t b0, kind;
  if (!Head(&b0, &kind)) return Finish(true);
  rec_.kind = RecordKind::End;
  switch (kind) {
    case kOffsetVectorKind: {
      int b2 = Byte(), b3 = Byte(), b4 = Byte();
      if (b4 < 0) return Finish(true);
      rec_.kind = RecordKind::OffsetVector;
      rec_.from = {Add16(current_.x, SignedByte(b0)), Add16(current_.y, SignedByte(b2))};
      rec_.to = {Add16(current_.x, SignedByte(b3)), Add16(current_.y, SignedByte(b4))};
      current_ = rec_.from;
      return rec_;
    }
    case kEndKind:
      return Finish(false);
    case kSolidFillKind:
      // When the data ends inside the fill, what was read is still drawn and
      // the next call ends the slide.
      ReadFill();
      if (truncated_ && rec_.vertex_count == 0) return Finish(true);
      return rec_;
    case kCommonEndpointKind: {
      int b2 = Byte();
      if (b2 < 0) return Finish(true);
      rec_.kind = RecordKind::CommonEndpoint;
      rec_.from = current_;
      rec_.to = {Add16(current_.x, SignedByte(b0)), Add16(current_.y, SignedByte(b2))};
      current_ = rec_.to;
      return rec_;
    }
    case kColourKind:
      rec_.kind = RecordKind::Colour;
      rec_.colour = b0;
      return rec_;
    default: {
      // The kind byte is the high byte of the from x.
      rec_.from.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(kind << 8 | b0));
      if (!Word(&rec_.from.y) || !Word(&rec_.to.x) || !Word(&rec_.to.y)) return Finish(true);
      rec_.kind = RecordKind::Vector;
      current_ = rec_.from;
      return rec_;
    }
  }
}

bool SlideReader::Rewind(long long position) {
  pending_ = false;
  ended_ = false;
  truncated_ = false;
  current_ = {};
  return in_.Seek(position);
}

}  // namespace slide
