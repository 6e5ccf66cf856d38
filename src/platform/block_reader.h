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
  Line TakeLineAt(size_t at);
  // The text of a line taken from the current block, without its line end.
  std::string_view Text(const Line& line) const;
  // Counts the rest of the current block as read.
  void SkipBlock();

 private:
  size_t block_ = 0;  // where the current block started
};

}  // namespace dialsift
