// The keyboards: answers from a redirected input, the raw-mode line editor on
// the terminal form and under the plain form, and the error stop's key wait.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/console_device.h"
#include "platform/error_stop.h"
#include "platform/keyboard_device.h"
#include "screen/plain_console.h"
#include "screen/plain_keyboard.h"
#include "screen/redirected_keyboard.h"
#include "screen/screen_console.h"
#include "screen/terminal_console.h"
#include "screen/terminal_keyboard.h"
#include "support/memory_console_device.h"
#include "support/memory_keyboard_device.h"

namespace dialsift {
namespace {

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Reads answers until the input ends; the last entry is the error stop's
// message when one stopped the reading.
std::vector<std::string> Answers(Keyboard& keyboard) {
  std::vector<std::string> answers;
  for (;;) {
    try {
      answers.push_back(keyboard.ReadLine().text);
    } catch (const ErrorStop& stop) {
      answers.push_back("stop: " + stop.message());
      return answers;
    }
  }
}

TEST(RedirectedKeyboardTest, CrLfAndCrLfEndAnAnswerAndTheEndOfInputStops) {
  const std::string stop = "stop: Input past end of file";
  struct Case {
    std::string input;
    std::vector<std::string> answers;
  } cases[] = {
      {"a\rb\nc\r\nd\r", {"a", "b", "c", "d", stop}},
      {"\r\n\r\n\n", {"", "", "", stop}},
      {"\r\r\n", {"", "", stop}},
      {"a\r\n", {"a", stop}},  // the LF after the CR is taken with the next answer
      {"", {stop}},
      {"abc", {stop}},  // a last answer without its line end is not complete
      {" 3 03 \r", {" 3 03 ", stop}},
      {std::string(300, 'x') + "\ry\r", {std::string(255, 'x'), "y", stop}},
  };
  for (const Case& c : cases) {
    MemoryConsoleDevice out;
    PlainConsole console(out);
    MemoryKeyboardDevice keys(c.input);
    RedirectedKeyboard keyboard(keys, console);
    EXPECT_EQ(Answers(keyboard), c.answers) << c.input;
  }
}

TEST(RedirectedKeyboardTest, TheAnswerIsShownAfterThePrompt) {
  MemoryConsoleDevice out;
  PlainConsole console(out);
  MemoryKeyboardDevice keys("303\r\n");
  RedirectedKeyboard keyboard(keys, console);
  console.WriteText("Enter the Area Code : ");
  EXPECT_FALSE(keyboard.ReadLine().broken);
  console.Flush();
  EXPECT_EQ(out.output, "Enter the Area Code : 303\n");
}

class TerminalKeyboardTest : public ::testing::Test {
 protected:
  TerminalKeyboardTest() {
    out.redirected = false;
    keys.redirected = false;
  }
  // Types the keys after the prompt at (row, 1) of the start window.
  KeyboardLine Type(const std::string& bytes, int row = 1) {
    keys.input = bytes;
    keys.next = 0;
    screen().ClearWindow();
    screen().SetCursor(row, 1);
    console.WriteText("Answer: ");
    return keyboard.ReadLine();
  }
  ScreenConsole& screen() { return console.screen(); }

  MemoryConsoleDevice out;
  MemoryKeyboardDevice keys;
  TerminalConsole console{out, std::chrono::hours(1)};
  TerminalKeyboard keyboard{keys, console};
};

TEST_F(TerminalKeyboardTest, TheEditingKeysMakeTheAnswer) {
  struct Case {
    std::string keys;
    std::string answer;
  } cases[] = {
      {"303\r", "303"},
      {"33\x1b[D"
       "0\r",
       "303"},
      {"03\x1b[H"
       "3\r",
       "303"},
      {"3x3\x1b[D\x7f"
       "0\r",
       "303"},
      {"3x03\x1b[H\x1b[C\x1b[3~\r", "303"},
      {"999\x1b[H\x1b[2~"
       "30\x1b[F"
       "3\r",
       "3093"},
      {"garbage\x1bx\r", "x"},           // Esc clears, then x
      {"junk\x1bOUT.TXT\r", "OUT.TXT"},  // Esc typed fast before O
      {"12\x04\r", "12"},                // Ctrl-D
      {"12\x1b[A\x1b[5~\t3\r", "123"},   // other keys are ignored
      {"\r", ""},
  };
  for (const Case& c : cases) {
    KeyboardLine line = Type(c.keys);
    EXPECT_EQ(line.text, c.answer) << c.keys;
    EXPECT_FALSE(line.broken);
    EXPECT_EQ(screen().RowText(1), Padded("Answer: " + c.answer)) << c.keys;
    EXPECT_EQ(screen().CursorRow(), 2);
    EXPECT_EQ(screen().CursorColumn(), 1);
  }
}

TEST_F(TerminalKeyboardTest, RawModeIsHeldForTheEntryAndQuietModeAfterIt) {
  EXPECT_EQ(keys.mode, KeyboardMode::kQuiet);
  Type("a\r");
  EXPECT_EQ(keys.mode, KeyboardMode::kQuiet);
  EXPECT_THROW(Type("abc"), ErrorStop);  // the input ends inside the answer
  EXPECT_EQ(keys.mode, KeyboardMode::kQuiet);
  MemoryKeyboardDevice other;
  other.redirected = false;
  {
    TerminalKeyboard second(other, console);
    EXPECT_EQ(other.mode, KeyboardMode::kQuiet);
  }
  EXPECT_EQ(other.mode, KeyboardMode::kNormal);  // the mode found, put back
}

TEST_F(TerminalKeyboardTest, CtrlZSuspendsAndTheEntryGoesOn) {
  KeyboardLine line = Type(
      "30\x1a"
      "3\r");
  EXPECT_EQ(keys.suspends, 1);
  EXPECT_EQ(line.text, "303");
  EXPECT_EQ(screen().RowText(1), Padded("Answer: 303"));
}

TEST_F(TerminalKeyboardTest, CtrlCShowsBreakAfterTheText) {
  KeyboardLine line = Type("abc\x1b[D\x1b[D\x03");
  EXPECT_TRUE(line.broken);
  EXPECT_EQ(line.text, "abc");
  EXPECT_EQ(screen().RowText(1), Padded("Answer: abc*Break*"));
}

TEST_F(TerminalKeyboardTest, The256thCharacterIsRefusedWithABeep) {
  out.output.clear();
  KeyboardLine line = Type(std::string(256, 'x') + "\r");
  EXPECT_EQ(line.text, std::string(255, 'x'));
  EXPECT_NE(out.output.find('\a'), std::string::npos);
}

TEST_F(TerminalKeyboardTest, ALongAnswerWrapsAndScrollsTheWindow) {
  // Prompt on row 24, the bottom of the start window: 8 + 100 characters
  // take two rows, so the window scrolls once and the entry moves up with it.
  KeyboardLine line = Type(std::string(100, 'x') +
                               "\x1b[D\x1b[D\x1b[D"
                               "Y\x1b[F\x7f\r",
                           24);
  std::string expected = std::string(97, 'x') + "Y" + std::string(2, 'x');
  EXPECT_EQ(line.text, expected);
  EXPECT_EQ(screen().RowText(22), "Answer: " + expected.substr(0, 72));
  EXPECT_EQ(screen().RowText(23), Padded(expected.substr(72)));
  EXPECT_EQ(screen().RowText(24), std::string(80, ' '));
  EXPECT_EQ(screen().CursorRow(), 24);
}

TEST_F(TerminalKeyboardTest, AnAnswerEndingInColumn80TakesOneLineEnd) {
  Type(std::string(72, 'x') + "\r", 3);
  EXPECT_EQ(screen().RowText(3), "Answer: " + std::string(72, 'x'));
  EXPECT_EQ(screen().CursorRow(), 4);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

TEST_F(TerminalKeyboardTest, TheKeyWaitPausesDiscardsAndTakesOneWholeKey) {
  keys.input = "typed ahead\x1b[Arest";
  keys.typeahead_end = 11;
  screen().SetCursor(5, 1);
  keyboard.WaitForKey();
  EXPECT_EQ(screen().RowText(6), Padded("Hit any key to return to system"));
  EXPECT_EQ(screen().CursorRow(), 7);
  EXPECT_EQ(keys.paused, 500);
  EXPECT_EQ(keys.discarded, "typed ahead");
  EXPECT_EQ(keys.input.substr(keys.next), "rest");  // the arrow key, all of it
  EXPECT_EQ(keys.mode, KeyboardMode::kQuiet);
  EXPECT_NE(out.output.find("Hit any key"), std::string::npos);
}

// What a terminal without cursor sequences shows for the bytes: printable
// ASCII overwrites a cell, BS moves left, CR to column 1, LF to the next row
// (the terminal's own output translation adds the CR), BEL sounds.
std::vector<std::string> ShownRows(const std::string& bytes) {
  std::vector<std::string> rows(1);
  size_t column = 0;
  for (char c : bytes) {
    if (c == '\b') {
      if (column > 0) --column;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      rows.emplace_back();
      column = 0;
    } else if (c != '\a') {
      std::string& row = rows.back();
      if (row.size() <= column) row.resize(column + 1, ' ');
      row[column++] = c;
    }
  }
  return rows;
}

// The plain form's keyboard, with the typing shown on the standard output
// (a small or dumb terminal) or, while the output goes to a file, on a
// terminal of its own (standard error).
class PlainKeyboardTest : public ::testing::Test {
 protected:
  PlainKeyboardTest() {
    keys.redirected = false;
    terminal.redirected = false;
  }
  void SetUp() override { terminal.columns = 60; }
  // Types the keys at the area code prompt.
  KeyboardLine Type(PlainKeyboard& keyboard, PlainConsole& console, const std::string& bytes) {
    keys.input = bytes;
    keys.next = 0;
    console.WriteText("Enter the Area Code : ");
    return keyboard.ReadLine();
  }

  MemoryKeyboardDevice keys;
  MemoryConsoleDevice terminal;
};

TEST_F(PlainKeyboardTest, TheEditingKeysMakeTheAnswerAndTheOutputHoldsItAsTyped) {
  struct Case {
    std::string keys;
    std::string answer;
  } cases[] = {
      {"30\x1b[D"
       "3\r",
       "330"},
      {"LOCAL\x1b[D\x1b[D\x1b[3~\x1b[HX\x1b[F\x7f\r", "XLOC"},
      {"xut.txt\x1b[H\x1b[2~o\r", "out.txt"},  // Insert: overwrite
      {"junk\x1bOUT.TXT\r", "OUT.TXT"},        // Esc clears, even typed fast
      {"12\x04"
       "3\r",
       "123"},  // Ctrl-D ends nothing
      {std::string(258, 'x') + "\r", std::string(255, 'x')},
      {"\r", ""},
  };
  for (bool output_is_terminal : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << output_is_terminal << " " << c.keys.substr(0, 20));
      MemoryConsoleDevice file;
      terminal.output.clear();
      PlainConsole console(output_is_terminal ? terminal : file);
      PlainKeyboard keyboard(keys, console, &terminal, output_is_terminal);
      KeyboardLine line = Type(keyboard, console, c.keys);
      EXPECT_EQ(line.text, c.answer);
      EXPECT_FALSE(line.broken);
      EXPECT_EQ(keys.mode, KeyboardMode::kNormal);
      console.WriteText("next");
      console.LineEnd();
      console.Flush();
      // The terminal shows prompt and answer whole, then what follows.
      std::vector<std::string> rows = ShownRows(terminal.output);
      ASSERT_GE(rows.size(), 2u);
      EXPECT_EQ(rows[0], "Enter the Area Code : " + c.answer);
      EXPECT_EQ(rows[1], output_is_terminal ? "next" : "");
      if (!output_is_terminal) {
        // Trailing blanks are dropped, as on every line of the plain form.
        std::string stored = "Enter the Area Code : " + c.answer;
        stored.erase(stored.find_last_not_of(' ') + 1);
        EXPECT_EQ(file.output, stored + "\nnext\n");
      }
      // Only the refused 256th character beeps.
      EXPECT_EQ(terminal.output.find('\a') != std::string::npos, c.keys.size() > 255);
    }
  }
}

// Takes one key at a time, so that every key is drawn, and notes the widest
// row the terminal has shown before each.
class WatchingKeyboardDevice : public MemoryKeyboardDevice {
 public:
  explicit WatchingKeyboardDevice(const MemoryConsoleDevice& shown) : shown_(shown) {
    redirected = false;
  }
  int ReadByteWithin(int) override {
    widest = std::max(widest, ShownRows(shown_.output).back().size());
    return next < input.size() ? ReadByte() : kTimedOut;
  }
  size_t widest = 0;

 private:
  const MemoryConsoleDevice& shown_;
};

TEST_F(PlainKeyboardTest, EditingKeepsToOneRowOfANarrowTerminal) {
  // 40 columns: 22 for the prompt, 17 for the text, the last one left free.
  terminal.columns = 40;
  PlainConsole console(terminal);
  WatchingKeyboardDevice watching(terminal);
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  watching.input = typed +
                   "\x01\x06\x06"
                   "a\x7f\x05\r";  // Home, Right twice, End
  PlainKeyboard keyboard(watching, console, &terminal, true);
  console.WriteText("Enter the Area Code : ");
  EXPECT_EQ(keyboard.ReadLine().text, typed);
  EXPECT_LE(watching.widest, 39u);
  console.LineEnd();
  console.Flush();
  EXPECT_EQ(ShownRows(terminal.output)[0], "Enter the Area Code : " + typed);
}

TEST_F(PlainKeyboardTest, CtrlCShowsBreakAfterTheTypedTextOnTheTerminalAndInTheFile) {
  for (bool output_is_terminal : {true, false}) {
    SCOPED_TRACE(output_is_terminal);
    MemoryConsoleDevice file;
    terminal.output.clear();
    PlainConsole console(output_is_terminal ? terminal : file);
    PlainKeyboard keyboard(keys, console, &terminal, output_is_terminal);
    KeyboardLine line = Type(keyboard, console, "30\x03");
    EXPECT_TRUE(line.broken);
    EXPECT_EQ(line.text, "30");
    keyboard.WaitForKey();
    console.Flush();
    EXPECT_EQ(ShownRows(terminal.output)[0], "Enter the Area Code : 30*Break*");
    EXPECT_EQ(
        (output_is_terminal ? terminal : file).output.find("Hit any key") != std::string::npos,
        true);
    if (!output_is_terminal) {
      EXPECT_EQ(file.output.rfind("Enter the Area Code : 30*Break*\n", 0), 0u) << file.output;
    }
  }
}

TEST_F(PlainKeyboardTest, WithoutATerminalToShowItTheTypingGoesToTheFileOnly) {
  MemoryConsoleDevice file;
  PlainConsole console(file);
  PlainKeyboard keyboard(keys, console, nullptr, false);
  EXPECT_EQ(Type(keyboard, console,
                 "3x\x7f"
                 "03\r")
                .text,
            "303");
  console.Flush();
  EXPECT_EQ(file.output, "Enter the Area Code : 303\n");
  EXPECT_THROW(Type(keyboard, console, "30"), ErrorStop);  // the input ends inside the answer
  EXPECT_EQ(keys.mode, KeyboardMode::kNormal);
}

TEST_F(PlainKeyboardTest, CtrlZSuspendsAndThePromptComesBackOnAFreshRow) {
  PlainConsole console(terminal);
  PlainKeyboard keyboard(keys, console, &terminal, true);
  KeyboardLine line = Type(keyboard, console,
                           "30\x1a"
                           "3\r");
  EXPECT_EQ(keys.suspends, 1);
  EXPECT_EQ(line.text, "303");
  console.Flush();
  std::vector<std::string> rows = ShownRows(terminal.output);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "Enter the Area Code : 30");  // left as it was at the stop
  EXPECT_EQ(rows[1], "Enter the Area Code : 303");
}

// A keyboard that is slow to come: every key waits two idle periods first;
// the terminal is resized during the first, and what it shows is kept at the
// second.
class SlowKeyboardDevice : public MemoryKeyboardDevice {
 public:
  explicit SlowKeyboardDevice(MemoryConsoleDevice& terminal) : terminal_(terminal) {}
  int ReadByteWithin(int) override {
    if (next < input.size() && ++waits % 3 != 0) {
      if (waits == 1) {
        terminal_.columns = 60;
        terminal_.resized = true;
      }
      if (waits == 2) shown_at_second_wait = terminal_.output;
      return kTimedOut;
    }
    return ReadByte();
  }
  int waits = 0;
  std::string shown_at_second_wait;

 private:
  MemoryConsoleDevice& terminal_;
};

TEST_F(TerminalKeyboardTest, WhileNoKeyComesAResizedTerminalIsRedrawn) {
  SlowKeyboardDevice slow(out);
  slow.input = "7\r";
  slow.redirected = false;
  TerminalKeyboard waiting(slow, console);
  console.WriteText("Enter the Area Code : ");
  console.Flush();
  const size_t before = out.output.size();
  EXPECT_EQ(waiting.ReadLine().text, "7");
  // Redrawn in full, 60 columns wide, while no key had come yet.
  const std::string drawn = slow.shown_at_second_wait.substr(before);
  EXPECT_NE(drawn.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(drawn.find("Enter the Area Code :" + std::string(39, ' ') + "\x1b[2;1H"),
            std::string::npos);
}

}  // namespace
}  // namespace dialsift
