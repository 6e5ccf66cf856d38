// The console for a standard output that is not a terminal (or is too small,
// or dumb): each text the screen shows on a line of its own becomes one line
// of UTF-8 text ending "\n", in the order written, never wrapped. No escape
// sequences, no colour, no padding: a line holding only blanks (a band) is not
// written, trailing blanks are dropped, cursor moves and clears write nothing
// but end the text pending on the current line.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace dialsift {

class ConsoleDevice;

class PlainConsole : public Console {
 public:
  explicit PlainConsole(ConsoleDevice& device) : device_(device) {}

  void ClearWindow() override { EndPendingLine(); }
  void SetColour(int, int) override {}
  void SetCursor(int, int) override { EndPendingLine(); }
  void SetWindow(int, int) override { EndPendingLine(); }
  void SetWholeScreenWindow() override { EndPendingLine(); }
  // Bytes as code page 437 glyphs; a tab becomes blanks up to the next of the
  // columns 9, 17, 25 ... of the line.
  void WriteText(std::string_view text) override;
  void LineEnd() override;
  // Writes everything out, including the text of an unfinished line (a
  // prompt), which stays open: what follows continues it.
  void Flush() override;
  // Writes out the lines finished so far; an unfinished one (a prompt waiting
  // for its answer) stays to come with the rest of its line.
  void FlushLines();
  // Flush, the unfinished line (a prompt, "*Break*") ended.
  void LeaveScreen() override;

  // The text written on the current line since it was last written out (a
  // prompt waiting for its answer), tabs expanded.
  std::string_view PendingText() const { return pending_; }

 private:
  static constexpr size_t kChunk = 64 * 1024;

  // Moves the pending line to the output buffer, trailing blanks dropped.
  void EmitLine(bool with_line_end);
  // A cursor move or clear: a pending line with text is written, blanks alone are not.
  void EndPendingLine();
  bool PendingHasText() const { return pending_.find_first_not_of(' ') != std::string::npos; }

  ConsoleDevice& device_;
  std::string pending_;  // bytes of the current line not yet in out_, tabs expanded
  size_t column_ = 0;    // characters on the current line so far
  bool open_ = false;    // part of the current line has already been written
  std::string out_;      // encoded output not yet written
};

}  // namespace dialsift
