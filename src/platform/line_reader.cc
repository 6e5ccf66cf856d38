#include "platform/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/file_system.h"
#include "platform/vector_scan.h"

namespace dialsift {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // Ctrl-Z

// The offset of the last c in [from, to) of data, or to. The C library's
// memrchr where it has one; elsewhere eight bytes at a time from the end until
// a word holds c.
size_t FindLast(const char* data, size_t from, size_t to, char c) {
#ifdef __GLIBC__
  const void* found = ::memrchr(data + from, c, to - from);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : to;
#else
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  const uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  size_t at = to;
  while (at - from >= 8) {
    uint64_t word;
    std::memcpy(&word, data + at - 8, 8);
    const uint64_t x = word ^ pattern;  // a zero byte where the word holds c
    if (((x - kOnes) & ~x & kHighs) != 0) break;
    at -= 8;
  }
  while (at > from) {
    if (data[--at] == c) return at;
  }
  return to;
#endif
}

}  // namespace

LineReader::LineReader(CodeAddress at, size_t buffer_size)
    : buffer_(static_cast<char*>(
          ::operator new[](std::max(buffer_size, kMinBuffer) + kAlign, std::align_val_t{kAlign}))),
      at_(at),
      size_(std::max(buffer_size, kMinBuffer) + kAlign) {}

LineReader::LineReader(std::unique_ptr<InputFile> file, CodeAddress at) : LineReader(at) {
  Open(std::move(file));
}

LineReader::~LineReader() = default;

void LineReader::Open(std::unique_ptr<InputFile> file) {
  file_ = std::move(file);
  begin_ = block_end_ = end_ = 0;
  eof_ = file_ == nullptr;
  cancelled_ = false;
  ctrl_z_ = false;
  skip_lf_ = false;
  leave_stops_ = false;
  form_ = LineEnds::kUnknown;
}

void LineReader::Open(std::unique_ptr<InputFile> file, LineEnds form) {
  Open(std::move(file));
  form_ = form;
}

LineReader::LineEnds LineReader::FormOf(std::string_view first_bytes) {
  for (char c : first_bytes) {
    if (c == kCarriageReturn) return LineEnds::kPc;
    if (c == kLineFeed) return LineEnds::kLf;
    if (c == kEndOfFile) break;
  }
  return LineEnds::kUnknown;
}

std::optional<uint64_t> LineReader::FindLineStart(const InputFile& file, LineEnds form, uint64_t at,
                                                  size_t window) {
  if (at == 0 || form == LineEnds::kUnknown) return std::nullopt;
  // The bytes from at - 1: the byte before `at` may end the line before it.
  const uint64_t from = at - 1;
  std::string bytes(window + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t more = file.ReadAt(from + got, bytes.data() + got, bytes.size() - got);
    if (more == 0) break;
    got += more;
  }
  bytes.resize(got);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (form == LineEnds::kLf) {
      // Every LF ends a line.
      if (c == kLineFeed) return from + i + 1;
      continue;
    }
    // A CR ends a line unless it comes right after an ordinary LF, which
    // only what comes before could tell; after any other byte it surely does
    // (NULs count for nothing).
    if (c != kCarriageReturn) continue;
    size_t before = i;
    while (before > 0 && bytes[before - 1] == '\0') --before;
    if (before == 0 || bytes[before - 1] == kLineFeed) continue;
    // A LF right after it belongs to its line end.
    const size_t next = bytes.find_first_not_of('\0', i + 1);
    if (next == std::string::npos) break;
    return from + (bytes[next] == kLineFeed ? next + 1 : i + 1);
  }
  return std::nullopt;
}

void LineReader::Close() { Open(nullptr); }

void LineReader::ReadMore() {
  while (!eof_) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
      cancelled_ = eof_ = true;
      return;
    }
    char* data = buffer_.get() + end_;
    size_t got = file_->Read(data, size_ - end_);
    if (got == 0) {
      eof_ = true;
      return;
    }
    if (!leave_stops_) {
      got = DropStopsIn(data, got);
    } else if (form_ == LineEnds::kUnknown) {
      // NULs do not change which of CR and LF comes first, but a Ctrl-Z
      // before both ends the file first.
      const size_t first = ChooseVectorScan().find_either(data, got, kCarriageReturn, kLineFeed);
      if (std::memchr(data, kEndOfFile, first) != nullptr) got = DropStopsIn(data, got);
    }
    DecideForm(data, got);
    end_ += got;
    if (got > 0) return;
  }
}

size_t LineReader::DropStopsIn(char* data, size_t got) {
  // One pass finds the first Ctrl-Z or NUL: a Ctrl-Z ends the file, NULs
  // before it are dropped.
  if (size_t at = ChooseVectorScan().find_either(data, got, kEndOfFile, '\0'); at < got) {
    if (const void* stop = std::memchr(data + at, kEndOfFile, got - at)) {
      got = static_cast<size_t>(static_cast<const char*>(stop) - data);
      eof_ = ctrl_z_ = true;
    }
    got = static_cast<size_t>(std::remove(data + at, data + got, '\0') - data);
  }
  return got;
}

void LineReader::DecideForm(const char* data, size_t got) {
  if (form_ != LineEnds::kUnknown) return;
  // The first line-end byte of the file decides its line ends.
  const size_t first = ChooseVectorScan().find_either(data, got, kCarriageReturn, kLineFeed);
  if (first < got) form_ = data[first] == kLineFeed ? LineEnds::kLf : LineEnds::kPc;
}

void LineReader::DropStops(size_t from) {
  from = std::min(from, end_);
  end_ = from + DropStopsIn(buffer_.get() + from, end_ - from);
  SetBlockEnd();
}

bool LineReader::Load() {
  // Every whole line has been read: the unfinished one moves to the front,
  // within kAlign bytes of it, so that the next read lands at the offset from
  // a boundary that its bytes have in the file.
  const size_t tail = end_ - block_end_;
  const size_t front =
      file_ != nullptr ? static_cast<size_t>(file_->Position() - tail) % kAlign : 0;
  std::memmove(buffer_.get() + front, buffer_.get() + block_end_, tail);
  begin_ = block_end_ = front;
  end_ = front + tail;
  for (;;) {
    if (!eof_) {
      const size_t before = end_;
      ReadMore();
      if (cancelled_) {
        begin_ = block_end_ = end_ = 0;  // nothing more counts
        return false;
      }
      if (skip_lf_ && end_ > before) {
        // The LF that completes a CR LF may arrive with the next read (after
        // NULs, when they are left in).
        skip_lf_ = false;
        if (leave_stops_ && buffer_[front] == '\0') DropStops(front);
        if (end_ > front && buffer_[front] == kLineFeed) begin_ = front + 1;
      }
    }
    SetBlockEnd();
    if (leave_stops_ && block_end_ < end_) {
      // The bytes after the block decide where it ends: NULs there go now.
      const size_t after = end_ - block_end_;
      if (std::memchr(buffer_.get() + block_end_, '\0', after) != nullptr ||
          std::memchr(buffer_.get() + block_end_, kEndOfFile, after) != nullptr) {
        DropStops(begin_);
      }
    }
    if (block_end_ > begin_) return true;
    if (eof_) return false;
    // A line end may still lose a CR in a LF file.
    if (end_ - begin_ > kMaxLine + 1) LineTooLong();
  }
}

void LineReader::SetBlockEnd() {
  block_end_ = eof_ ? end_ : LastLineStart(begin_, end_);
  skip_lf_ = form_ == LineEnds::kPc && !eof_ && block_end_ > begin_ && block_end_ == end_ &&
             buffer_[end_ - 1] == kCarriageReturn;
}

bool LineReader::CrEndsLine(size_t from, size_t at) const {
  // A CR ends a line unless it comes right after an ordinary LF; a LF right
  // after a CR that ends a line belongs to that line end. So walk back over
  // CR LF pairs: the first CR of the run decides for all of them.
  const char* data = buffer_.get();
  while (at >= from + 2 && data[at - 1] == kLineFeed && data[at - 2] == kCarriageReturn) at -= 2;
  return at == from || data[at - 1] != kLineFeed;
}

size_t LineReader::LastLineStart(size_t from, size_t to) const {
  const char* data = buffer_.get();
  switch (form_) {
    case LineEnds::kUnknown:
      return from;
    case LineEnds::kLf: {
      size_t lf = FindLast(data, from, to, kLineFeed);
      return lf < to ? lf + 1 : from;
    }
    case LineEnds::kPc:
      for (size_t limit = to; limit > from;) {
        size_t cr = FindLast(data, from, limit, kCarriageReturn);
        if (cr == limit) break;
        if (CrEndsLine(from, cr)) {
          size_t next = cr + 1;
          return next < end_ && data[next] == kLineFeed ? next + 1 : next;
        }
        // The run of ordinary CRs begins after an ordinary LF: look before it.
        size_t run = cr;
        while (run >= from + 2 && data[run - 1] == kLineFeed && data[run - 2] == kCarriageReturn) {
          run -= 2;
        }
        limit = run - 1;
      }
      return from;
  }
  return from;
}

void LineReader::CheckLongLines(size_t from, size_t to) const {
  // It is enough to find one line start in every stretch of kMaxLine bytes.
  while (to - from > kMaxLine) {
    size_t next = LastLineStart(from, from + kMaxLine);
    if (next == from) {
      size_t end = FindLineEnd(from, from, to);
      if (end - from > kMaxLine) LineTooLong();
      next = NextLineStart(end);
    }
    from = next;
  }
}

bool LineReader::AtEnd() {
  if (begin_ < block_end_ || Load()) return false;
  if (file_) file_->Close();  // a failing close stops the run like any file operation
  return true;
}

void LineReader::LineTooLong() const {
  throw ErrorStop(msg::kLineTooLong, at_, file_ ? file_->name() : std::string());
}

std::string_view LineReader::ReadLine() {
  if (AtEnd()) return {};  // misuse: nothing left
  size_t end = FindLineEnd(begin_, begin_, block_end_);
  if (end - begin_ > kMaxLine) LineTooLong();
  std::string_view line(buffer_.get() + begin_, end - begin_);
  begin_ = NextLineStart(end);
  return line;
}

size_t LineReader::LineStartOf(size_t from, size_t at) const {
  size_t start = LastLineStart(from, at);
  // At the LF of a CR LF: the line is the one the CR before it ends.
  return start > at ? LastLineStart(from, at - 1) : start;
}

}  // namespace dialsift
