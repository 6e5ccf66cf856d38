// The keyboard line on a terminal that also shows the screen: raw mode, the
// line editor, the typed text drawn in the screen model after the prompt.
#pragma once

#include "platform/keyboard_device.h"
#include "screen/keyboard.h"

namespace dialsift {

class TerminalConsole;

class TerminalKeyboard : public Keyboard {
 public:
  // Holds the terminal in quiet mode (no echo) while it exists, so that keys
  // typed during the scan do not disturb the screen; Ctrl-C still stops.
  TerminalKeyboard(KeyboardDevice& device, TerminalConsole& console);

  // Edits the answer in raw mode on the TerminalConsole it was built with.
  // Enter gives the answer and a line end; Ctrl-C writes "*Break*" after the
  // text and gives broken; Ctrl-Z suspends the program, as it does during the
  // scan. The end of the input stops the run with "Input past end of file".
  KeyboardLine ReadLine() override;
  void WaitForKey() override;

 private:
  KeyboardDevice& device_;
  TerminalConsole& console_;
  KeyboardModeScope quiet_;
};

}  // namespace dialsift
