/*
 * Sets up in-memory devices, lets ChooseConsole pick a console and a keyboard for them, and checks
 * the pair that comes back. The facts that decide are whether each device is redirected, the size
 * of the output and whether it can show a screen. The remaining tests follow the returned set in
 * use: the keyboard mode it holds until it is destroyed, and the copy of prompt and answer that a
 * separate error device receives.
 */
#include "screen/console_choice.h"

#include <gtest/gtest.h>

#include "platform/console_device.h"
#include "platform/keyboard_device.h"
#include "screen/plain_console.h"
#include "screen/plain_keyboard.h"
#include "screen/redirected_keyboard.h"
#include "screen/terminal_console.h"
#include "screen/terminal_keyboard.h"
#include "support/memory_console_device.h"
#include "support/memory_keyboard_device.h"

namespace dialsift {
namespace {

enum class Form { kPlain, kTerminal };
enum class Keys { kRedirected, kEditor, kPlain };

// The terminal form needs an output that is not redirected, shows a screen and has at least 80
// columns and 24 rows: 80x24 passes, 79x25 and 80x23 do not. Redirected input gives the redirected
// keyboard under either form; otherwise the keyboard follows the form.
TEST(ConsoleChoiceTest, TheFormFollowsTheFactsOfTheDevices) {
  struct Case {
    bool out_redirected;
    int columns;
    int rows;
    bool shows_screen;  // false: a terminal like TERM=dumb
    bool in_redirected;
    Form form;
    Keys keys;
  } cases[] = {
      {true, 80, 25, true, true, Form::kPlain, Keys::kRedirected},
      {true, 80, 25, true, false, Form::kPlain, Keys::kPlain},
      {false, 80, 25, true, false, Form::kTerminal, Keys::kEditor},
      {false, 200, 60, true, true, Form::kTerminal, Keys::kRedirected},
      {false, 79, 25, true, false, Form::kPlain, Keys::kPlain},
      {false, 80, 24, true, false, Form::kTerminal, Keys::kEditor},  // row 25 is blank
      {false, 80, 23, true, false, Form::kPlain, Keys::kPlain},
      {false, 79, 24, true, false, Form::kPlain, Keys::kPlain},
      {false, 80, 25, false, false, Form::kPlain, Keys::kPlain},
      {false, 80, 25, false, true, Form::kPlain, Keys::kRedirected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " " << c.shows_screen);
    MemoryConsoleDevice out;
    out.redirected = c.out_redirected;
    out.columns = c.columns;
    out.rows = c.rows;
    out.shows_screen = c.shows_screen;
    MemoryKeyboardDevice in;
    in.redirected = c.in_redirected;
    ConsoleSet set = ChooseConsole(out, in);
    Console* console = set.console.get();
    Keyboard* keyboard = set.keyboard.get();
    // Each cast is compared with the expected form or keyboard, so a wrong class fails twice: once
    // where it is missing and once where it turns up.
    EXPECT_EQ(dynamic_cast<TerminalConsole*>(console) != nullptr, c.form == Form::kTerminal);
    EXPECT_EQ(dynamic_cast<PlainConsole*>(console) != nullptr, c.form == Form::kPlain);
    EXPECT_EQ(dynamic_cast<RedirectedKeyboard*>(keyboard) != nullptr, c.keys == Keys::kRedirected);
    EXPECT_EQ(dynamic_cast<TerminalKeyboard*>(keyboard) != nullptr, c.keys == Keys::kEditor);
    EXPECT_EQ(dynamic_cast<PlainKeyboard*>(keyboard) != nullptr, c.keys == Keys::kPlain);
  }
}

TEST(ConsoleChoiceTest, TheTerminalIsQuietWhileTheSetLivesAndPutBackAfter) {
  MemoryConsoleDevice out;
  out.redirected = false;
  MemoryKeyboardDevice in;
  in.redirected = false;
  {
    // The set lives in a block of its own, so that its destruction, which puts the keyboard mode
    // back, comes before the last check.
    ConsoleSet set = ChooseConsole(out, in);
    EXPECT_EQ(in.mode, KeyboardMode::kQuiet);
    EXPECT_FALSE(out.reset_sequence.empty());
  }
  EXPECT_EQ(in.mode, KeyboardMode::kNormal);
}

// The first case is the one that shows prompts; each of the others changes a single fact of it, so
// each condition is seen to matter alone.
TEST(ConsoleChoiceTest, PromptsReachStandardErrorOnlyWhenTheOutputIsAFileAndItIsATerminal) {
  struct Case {
    bool out_redirected;
    bool in_redirected;
    bool errors_redirected;
    bool shown;
  } cases[] = {
      {true, false, false, true},
      {true, false, true, false},    // standard error is a file too
      {true, true, false, false},    // answers from a file: no one is typing
      {false, false, false, false},  // the terminal shows the prompts itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out_redirected << c.in_redirected << c.errors_redirected);
    MemoryConsoleDevice out;
    out.redirected = c.out_redirected;
    out.rows = 10;  // the plain form even when it is a terminal
    MemoryConsoleDevice errors;
    errors.redirected = c.errors_redirected;
    MemoryKeyboardDevice in("303\n");
    in.redirected = c.in_redirected;
    // The error device is the optional third argument; the tests above leave it out.
    ConsoleSet set = ChooseConsole(out, in, &errors);
    set.console->WriteText("Enter the Area Code : ");
    // The answer is 303 in all four cases, whichever keyboard was chosen; what differs is the text
    // on the error device.
    EXPECT_EQ(set.keyboard->ReadLine().text, "303");
    // The prompt, then the answer as the typing showed it.
    EXPECT_EQ(errors.output, c.shown ? "Enter the Area Code : 303\r\n" : "");
  }
}

}  // namespace
}  // namespace dialsift
