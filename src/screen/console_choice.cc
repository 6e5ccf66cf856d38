#include "screen/console_choice.h"

#include "platform/console_device.h"
#include "platform/keyboard_device.h"
#include "screen/plain_console.h"
#include "screen/plain_keyboard.h"
#include "screen/redirected_keyboard.h"
#include "screen/terminal_console.h"
#include "screen/terminal_keyboard.h"

namespace dialsift {

bool WantsTerminalForm(const ConsoleDevice& out) {
  int columns = 0;
  int rows = 0;
  if (!out.CanShowScreen() || !out.Size(columns, rows)) return false;
  // Row 25 is blank in every screen of a run, so 80 x 24 shows all of it.
  return columns >= 80 && rows >= 24;
}

ConsoleSet ChooseConsole(ConsoleDevice& out, KeyboardDevice& in, ConsoleDevice* errors) {
  ConsoleSet set;
  if (WantsTerminalForm(out)) {
    auto console = std::make_unique<TerminalConsole>(out);
    if (in.Redirected()) {
      set.keyboard = std::make_unique<RedirectedKeyboard>(in, *console);
    } else {
      set.keyboard = std::make_unique<TerminalKeyboard>(in, *console);
    }
    set.console = std::move(console);
  } else {
    auto console = std::make_unique<PlainConsole>(out);
    if (in.Redirected()) {
      set.keyboard = std::make_unique<RedirectedKeyboard>(in, *console);
    } else {
      // The typing is shown on the terminal: the standard output when it is
      // one, else standard error, which also shows the prompts then (typing
      // into a run whose output goes to a file would look hung otherwise).
      ConsoleDevice* terminal = !out.Redirected()                 ? &out
                                : errors && !errors->Redirected() ? errors
                                                                  : nullptr;
      set.keyboard = std::make_unique<PlainKeyboard>(in, *console, terminal, terminal == &out);
    }
    set.console = std::move(console);
  }
  return set;
}

}  // namespace dialsift
