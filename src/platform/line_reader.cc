#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace dialsift {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // Ctrl-Z

// The first CR or LF in [begin, end), or end.
const char* FindLineEndByte(const char* begin, const char* end) {
  return std::find_if(begin, end, [](char c) { return c == kCarriageReturn || c == kLineFeed; });
}

const char* Find(const char* begin, const char* end, char c) {
  const void* found = std::memchr(begin, c, static_cast<size_t>(end - begin));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<InputFile> file, CodeAddress at)
    : file_(std::move(file)), at_(at), buffer_(kBufferSize, '\0') {}

LineReader::~LineReader() = default;

// Refills the empty buffer with the next bytes that count: NULs are dropped
// and a Ctrl-Z cuts the data and ends reading. False at the end of the file.
bool LineReader::Fill() {
  begin_ = end_ = 0;
  while (!eof_) {
    size_t got = file_->Read(buffer_.data(), buffer_.size());
    if (got == 0) {
      eof_ = true;
      break;
    }
    char* data = buffer_.data();
    if (const void* stop = std::memchr(data, kEndOfFile, got)) {
      got = static_cast<size_t>(static_cast<const char*>(stop) - data);
      eof_ = true;
    }
    if (std::memchr(data, '\0', got) != nullptr) {
      got = static_cast<size_t>(std::remove(data, data + got, '\0') - data);
    }
    if (got > 0) {
      end_ = got;
      return true;
    }
  }
  return false;
}

bool LineReader::AtEnd() {
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      file_->Close();  // a failing close stops the run like any file operation
      return true;
    }
    if (!skip_lf_) return false;
    // The LF that completes a CR LF may arrive in the next buffer.
    skip_lf_ = false;
    if (buffer_[begin_] == kLineFeed) {
      ++begin_;
      continue;
    }
    return false;
  }
}

std::string_view LineReader::ReadLine() {
  if (AtEnd()) return {};  // misuse: nothing left
  line_.clear();
  bool carried = false;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const char* end = buffer_.data() + end_;
    // The byte before `at` within the line so far, or 0 at the line's start.
    auto previous = [&](const char* at) -> char {
      if (at > start) return at[-1];
      return line_.empty() ? '\0' : line_.back();
    };
    const char* found = end;
    for (const char* from = start; from < end;) {
      if (form_ == LineEnds::kUnknown) {
        found = FindLineEndByte(from, end);
        if (found == end) break;
        form_ = *found == kCarriageReturn ? LineEnds::kPc : LineEnds::kLf;
        break;
      }
      if (form_ == LineEnds::kPc) {
        // A CR ends the line unless it comes directly after an ordinary LF.
        found = Find(from, end, kCarriageReturn);
        if (found == end || previous(found) != kLineFeed) break;
      } else {
        found = Find(from, end, kLineFeed);
        break;
      }
      from = found + 1;
      found = end;
    }
    size_t length = static_cast<size_t>(found - start);
    if (found == end) {
      // The line goes on past this buffer: carry what it has so far. A LF
      // line may still lose one CR to its line end.
      size_t allowed = kMaxLine + (form_ == LineEnds::kPc ? 0 : 1);
      if (line_.size() + length > allowed) {
        throw ErrorStop(msg::kLineTooLong, at_, file_->name(), 0);
      }
      line_.append(start, length);
      carried = true;
      if (Fill()) continue;
      // A last line without a line end keeps every byte.
      if (line_.size() > kMaxLine) throw ErrorStop(msg::kLineTooLong, at_, file_->name(), 0);
      return line_;
    }
    begin_ += length + 1;
    if (*found == kCarriageReturn) {
      skip_lf_ = true;
    } else if (previous(found) == kCarriageReturn) {
      // A CR directly before the LF belongs to the line end.
      if (length > 0) {
        --length;
      } else {
        line_.pop_back();
      }
    }
    if (line_.size() + length > kMaxLine) throw ErrorStop(msg::kLineTooLong, at_, file_->name(), 0);
    if (!carried) return std::string_view(start, length);
    line_.append(start, length);
    return line_;
  }
}

void WriteTextLine(OutputFile& file, std::string_view line) {
  file.Write(line, "\r\n");
}

}  // namespace dialsift
