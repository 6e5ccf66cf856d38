#include "platform/block_reader.h"

namespace dialsift {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

std::string_view BlockReader::NextBlock() {
  if (AtEnd()) return {};
  block_ = begin_;
  return std::string_view(buffer_.get() + begin_, block_end_ - begin_);
}

BlockReader::Line BlockReader::TakeLineAt(size_t at) {
  const size_t target = block_ + at;
  // Searched from the byte itself, the end of a line needs no start: only a
  // line-end byte there could be the first of its line.
  const char c = buffer_[target];
  size_t start = target;
  size_t from = target;
  if (c == kCarriageReturn || c == kLineFeed) {
    start = LineStartOf(begin_, target);
    if (c == kLineFeed && target > start) from = target - 1;  // the CR of a CR LF, maybe
  }
  const size_t end = FindLineEnd(start, from, block_end_);
  const size_t next = NextLineStart(end);
  CheckLines(begin_, next);
  Line line{end - block_, next - block_, begin_, target};
  begin_ = next;
  return line;
}

std::string_view BlockReader::Text(const Line& line) const {
  const size_t start = LineStartOf(line.from_, line.at_);
  return std::string_view(buffer_.get() + start, block_ + line.end - start);
}

void BlockReader::SkipBlock() {
  CheckLines(begin_, block_end_);
  begin_ = block_end_;
}

}  // namespace dialsift
