// The keyboard line on a terminal when the screen is in its plain form (the
// standard output is a small or dumb terminal, or not a terminal at all): the
// terminal's own line entry, with its echo and editing keys.
#pragma once

#include "screen/keyboard.h"

namespace dialsift {

class ConsoleDevice;
class KeyboardDevice;
class PlainConsole;

class LineKeyboard : public Keyboard {
 public:
  // typing_shown: the standard output is the terminal that echoes the typing,
  // so the answer is not written again. prompt_terminal, when given, is the
  // terminal that echoes the typing while the output goes elsewhere: each
  // prompt is also written there (and a line end after Ctrl-C).
  LineKeyboard(KeyboardDevice& device, PlainConsole& console, bool typing_shown,
               ConsoleDevice* prompt_terminal = nullptr)
      : device_(device),
        console_(console),
        typing_shown_(typing_shown),
        prompt_terminal_(prompt_terminal) {}

  // Shows the prompt, reads one line (the first 255 characters count). Ctrl-C
  // writes "*Break*" and gives broken; the end of the input stops the run
  // with "Input past end of file". Works on the PlainConsole it was built with.
  KeyboardLine ReadLine() override;
  void WaitForKey() override;

 private:
  KeyboardDevice& device_;
  PlainConsole& console_;
  bool typing_shown_;
  ConsoleDevice* prompt_terminal_;
};

}  // namespace dialsift
