// The text-line reader a buffer at a time, for the scan: a block is the run of
// whole lines the buffer holds, searched as one text, from which only the lines
// of interest are taken (TakeLineAt). The lines, and every rule they follow,
// are the LineReader's; lines may be read one at a time (ReadLine) in between.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/line_reader.h"

namespace dialsift {

class BlockReader : public LineReader {
 public:
  using LineReader::LineReader;

  // The lines not read yet that the buffer holds whole, line ends included,
  // reading more when it holds none; empty at the end of the file. Valid until
  // the next call of NextBlock, AtEnd or ReadLine.
  std::string_view NextBlock();

  // A line of the current block: where its content ends and the next line
  // starts (block offsets). Its text is looked up on demand (Text), until
  // the next block is read.
  struct Line {
    size_t end;
    size_t next;
    size_t from_;  // where the search for its start begins
    size_t at_;    // a byte of it
  };
  // The line of the current block that holds the byte at block offset `at`
  // (at or past the lines already taken); it and the lines before it count as
  // read. A byte of a line end belongs to the line it ends.
  Line TakeLineAt(size_t at) {
    return TakeLineAt(at, [this](size_t from) {
      const size_t size = block_end_ - block_;
      return from < size ? FindByte(buffer_.get() + block_, from, size, LineEndByte()) : size;
    });
  }
  // The same, the places of the line-end byte (LineEndByte) in the block
  // given by next_mark: the first at or after a block offset, or the block's
  // size when there is none (a walk that marked them with its search).
  template <class NextMark>
  Line TakeLineAt(size_t at, NextMark next_mark) {
    const size_t target = block_ + at;
    // Searched from the byte itself, the end of a line needs no start: only a
    // line-end byte there could be the first of its line.
    const char c = buffer_[target];
    size_t start = target;
    size_t from = target;
    if (c == '\r' || c == '\n') {
      start = LineStartOf(begin_, target);
      if (c == '\n' && target > start) from = target - 1;  // the CR of a CR LF, maybe
    }
    const size_t end = FindLineEndBy(start, from, block_end_,
                                     [&](size_t f) { return block_ + next_mark(f - block_); });
    const size_t next = NextLineStart(end);
    CheckLines(begin_, next);
    Line line{end - block_, next - block_, begin_, target};
    begin_ = next;
    return line;
  }
  // The text of a line taken from the current block, without its line end.
  std::string_view Text(const Line& line) const;
  // Counts the rest of the current block as read.
  void SkipBlock();

  // Leaves the NULs and Ctrl-Z in the blocks from the next read to the end of
  // the file, for a caller that finds them in its own pass over each block:
  // before it takes a line that holds one or comes after one, it calls
  // DropStops at (or before) that byte.
  using LineReader::LeaveStops;
  // Drops the NULs of the current block from block offset `at` on and ends
  // the file at a Ctrl-Z there; gives back the block as it is then (the
  // bytes before `at` unchanged, the lines after them maybe fewer).
  std::string_view DropStops(size_t at) {
    LineReader::DropStops(block_ + at);
    return std::string_view(buffer_.get() + block_, block_end_ - block_);
  }

 private:
  size_t block_ = 0;  // where the current block started
};

}  // namespace dialsift
