// The keyboard when the standard input is not a terminal: the answers are its
// lines.
#pragma once

#include "screen/keyboard.h"

namespace dialsift {

class Console;
class KeyboardDevice;

// One answer per line, ended by CR, LF or CR LF (the LF of a CR LF may come
// with the next answer); at most 255 characters are kept. The answer is shown
// after the prompt as if typed. There is no key wait: no one is typing.
class RedirectedKeyboard : public Keyboard {
 public:
  RedirectedKeyboard(KeyboardDevice& device, Console& console)
      : device_(device), console_(console) {}
  KeyboardLine ReadLine() override;
  void WaitForKey() override {}

 private:
  KeyboardDevice& device_;
  Console& console_;
  bool skip_lf_ = false;
};

}  // namespace dialsift
