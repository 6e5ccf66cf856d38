/*
 * Serves the buffer's unread whole lines as one block and looks up a taken line's text on demand.
 */
#include "platform/block_reader.h"

namespace dialsift {

std::string_view BlockReader::NextBlock() {
  if (AtEnd()) return {};
  // Stays fixed while begin_ advances, keeping line offsets valid.
  block_ = begin_;
  return std::string_view(buffer_.get() + begin_, block_end_ - begin_);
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
