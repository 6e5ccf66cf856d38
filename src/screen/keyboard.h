// Keyboard line entry for the prompts, and the error stop's key wait.
#pragma once

#include <string>

namespace dialsift {

struct KeyboardLine {
  std::string text;     // the answer exactly as typed
  bool broken = false;  // Ctrl-C ended the entry; "*Break*" has been shown
};

// Each keyboard works on the console it was built with.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Reads one answer at the cursor (at most 255 characters), shows it, and
  // leaves the cursor at column 1 of the next row. Stops the run with
  // "Input past end of file" when the input ends before the answer does.
  virtual KeyboardLine ReadLine() = 0;
  // The error stop's wait: a line end, "Hit any key to return to system",
  // a short pause, typed-ahead keys discarded, one key awaited, a line end.
  virtual void WaitForKey() = 0;
};

}  // namespace dialsift
