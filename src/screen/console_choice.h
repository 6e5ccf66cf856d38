// Chooses once, from the facts of the standard output and input, the form of
// the console and the keyboard that goes with it.
#pragma once

#include <memory>

#include "screen/console.h"
#include "screen/keyboard.h"

namespace dialsift {

class ConsoleDevice;
class KeyboardDevice;

struct ConsoleSet {
  std::unique_ptr<Console> console;
  std::unique_ptr<Keyboard> keyboard;  // may refer to the console: declared after it
};

// The terminal form when the standard output is a display that can show the
// screen (the device says so) of at least 80 x 24, else the plain form. The
// keyboard: answers from a redirected standard input, else the line editor in
// raw mode, drawn in the screen on the terminal form, echoed on a row of the
// terminal with the plain form; when the standard output is not a terminal,
// that row and the prompts are shown on errors (standard error) if that is a
// terminal. The devices must outlive the set; destroying the set puts the
// terminal back.
ConsoleSet ChooseConsole(ConsoleDevice& out, KeyboardDevice& in, ConsoleDevice* errors = nullptr);

// True when the standard output can show the terminal form.
bool WantsTerminalForm(const ConsoleDevice& out);

}  // namespace dialsift
