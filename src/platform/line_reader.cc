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
    if (begin_ == end_ && !Fill()) return true;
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
    size_t available = end_ - begin_;
    const void* found = std::memchr(start, kCarriageReturn, available);
    size_t length =
        found ? static_cast<size_t>(static_cast<const char*>(found) - start) : available;
    if (line_.size() + length > kMaxLine) throw ErrorStop(msg::kLineTooLong, at_);
    if (found != nullptr) {
      begin_ += length + 1;
      skip_lf_ = true;
      if (!carried) return std::string_view(start, length);
      line_.append(start, length);
      return line_;
    }
    // The line goes on past this buffer: carry what it has so far.
    line_.append(start, length);
    carried = true;
    if (!Fill()) return line_;  // a last line without a line end
  }
}

void WriteTextLine(OutputFile& file, std::string_view line) {
  file.Write(line);
  file.Write("\r\n");
}

}  // namespace dialsift
