// The keyboard line on a terminal when the screen is in its plain form (the
// standard output is a small or dumb terminal, or not a terminal at all): the
// same raw-mode line editor as the terminal form, echoed on one row of the
// terminal without cursor sequences.
#pragma once

#include "screen/keyboard.h"

namespace dialsift {

class ConsoleDevice;
class KeyboardDevice;
class PlainConsole;

class PlainKeyboard : public Keyboard {
 public:
  // terminal, when given, shows the typing: the standard output when it is
  // the terminal (terminal_is_output), else the terminal that shows the
  // prompts while the output goes elsewhere.
  PlainKeyboard(KeyboardDevice& device, PlainConsole& console, ConsoleDevice* terminal,
                bool terminal_is_output)
      : device_(device),
        console_(console),
        terminal_(terminal),
        terminal_is_output_(terminal_is_output) {}

  // Edits the answer in raw mode: the editing keys, at most 255 characters (a
  // beep refuses more), Esc clears, Ctrl-Z suspends the program. Enter gives
  // the answer; Ctrl-C writes "*Break*" after the text and gives broken. The
  // console receives the prompt and the answer as finally typed; the end of
  // the input stops the run with "Input past end of file".
  KeyboardLine ReadLine() override;
  void WaitForKey() override;

 private:
  KeyboardDevice& device_;
  PlainConsole& console_;
  ConsoleDevice* terminal_;
  bool terminal_is_output_;
};

}  // namespace dialsift
