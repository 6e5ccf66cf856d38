// The one reader for every file read as text. The first CR or LF of a file
// decides its line ends. A CR first: lines end at CR, a LF right after that CR
// belongs to the line end, any other LF is an ordinary byte and so is a CR
// right after such a LF. A LF first: every LF ends a line, a CR right before
// it belongs to the line end, any other CR is an ordinary byte. In both, NUL
// bytes are dropped, Ctrl-Z ends the file, a last line without a line end is a
// line, an empty file has no lines. Memory stays flat: a fixed buffer plus at
// most one line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

class InputFile;

class LineReader {
 public:
  // at: the code address reported when a line is longer than 32767 characters.
  LineReader(std::unique_ptr<InputFile> file, CodeAddress at);
  ~LineReader();

  // True when no further line can be read (tested before every line). The
  // file is closed then; a failing close stops the run.
  bool AtEnd();
  // The next line without its line end, valid until the next call. Call only
  // when AtEnd() is false. Stops the run with "Line too long" past 32767.
  std::string_view ReadLine();

  static constexpr size_t kMaxLine = 32767;

 private:
  bool Fill();

  enum class LineEnds { kUnknown, kPc, kLf };

  std::unique_ptr<InputFile> file_;
  CodeAddress at_;
  std::string buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool skip_lf_ = false;
  LineEnds form_ = LineEnds::kUnknown;
  std::string line_;
};

// Writes one text line: the bytes unchanged, then CR LF.
class OutputFile;
void WriteTextLine(OutputFile& file, std::string_view line);

}  // namespace dialsift
