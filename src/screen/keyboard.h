// Keyboard line entry for the prompts, and the error stop's key wait.
#pragma once

#include <string>

namespace dialsift {

class Console;
class KeyboardDevice;

struct KeyboardLine {
  std::string text;     // the answer exactly as typed
  bool broken = false;  // Ctrl-C ended the entry; "*Break*" has been shown
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Reads one answer at the cursor (at most 255 characters), shows it, and
  // leaves the cursor at column 1 of the next row. Stops the run with
  // "Input past end of file" when the input ends before the answer does.
  virtual KeyboardLine ReadLine(Console& console) = 0;
  // The error stop's wait: a line end, "Hit any key to return to system",
  // a short pause, typed-ahead keys discarded, one key awaited, a line end.
  virtual void WaitForKey(Console& console) = 0;
};

// Answers from a redirected standard input: one line each, ended by CR, LF or
// CR LF (the LF of a CR LF may come with the next answer); at most 255
// characters are kept. The answer is shown after the prompt as if typed.
class RedirectedKeyboard : public Keyboard {
 public:
  explicit RedirectedKeyboard(KeyboardDevice& device) : device_(device) {}
  KeyboardLine ReadLine(Console& console) override;
  void WaitForKey(Console&) override {}

 private:
  KeyboardDevice& device_;
  bool skip_lf_ = false;
};

}  // namespace dialsift
