// The plain form: the screens of a run as lines of UTF-8 text.
#include "screen/plain_console.h"

#include <gtest/gtest.h>

#include "platform/console_device.h"
#include "platform/keyboard_device.h"
#include "screen/redirected_keyboard.h"
#include "screen/screens.h"
#include "support/memory_console_device.h"
#include "support/memory_keyboard_device.h"

namespace dialsift {
namespace {

// The byte 0xE1 is the ß of code page 437, which is why the banner below ends its version in a
// UTF-8 ß.
const std::string kVersion = "1.04\xE1";
const std::string kBanner =
    "BBS local board finder.  Version 1.04ß\n"
    "Finds the boards in your BBS lists that are a local call.\n";
// The leading line feed is the blank row above the usage text, and the last one is the blank row
// below it.
const std::string kUsage =
    "\nDIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}\n\n";

class PlainConsoleTest : public ::testing::Test {
 protected:
  // The console holds text back, so it is flushed before the device's output is read. The result
  // refers to the device's own string and grows with later writes.
  const std::string& Output() {
    console.Flush();
    return device.output;
  }

  // The device is declared before the console because the console is built on it; members are
  // built in this order and destroyed in reverse.
  MemoryConsoleDevice device;
  PlainConsole console{device};
};

TEST_F(PlainConsoleTest, AWholeRunIsItsTextsInOrderWithoutBands) {
  MemoryKeyboardDevice keys("303\r\n");
  RedirectedKeyboard keyboard(keys, console);
  ClearStartScreen(console);
  console.WriteText("Enter the Area Code : ");
  // The line read from the redirected input is echoed through the console, so "303" and a line end
  // follow the prompt in the output.
  keyboard.ReadLine();
  DrawBanner(console, kVersion);
  DrawStatusLine(console, false);
  // A line of exactly 80 characters gets one line end, with no empty line after it.
  EchoLine(console, std::string(80, '='));
  EchoLine(console, "SOURCE FILE - A.LST");
  // "STAR BASE" is 9 characters, so the tab adds 7 blanks to reach the stop at 16. The 150 x's are
  // not wrapped at column 80, and the three blanks at the end are dropped.
  EchoLine(console, "STAR BASE\t(303) 555-0142  " + std::string(150, 'x') + "   ");
  ShowBoardCount(console, kVersion, 1);
  ShowLeftOut(console, 1);
  ShowEndOfRun(console);
  EXPECT_EQ(Output(), "Enter the Area Code : 303\n" + kBanner + "MODE : Normal mode\n" +
                          std::string(80, '=') +
                          "\n"
                          "SOURCE FILE - A.LST\n"
                          "STAR BASE       (303) 555-0142  " +
                          std::string(150, 'x') + "\n" + kBanner +
                          "\n"
                          "Number of boards found : 1\n"
                          "1 further local board was left out: the table holds 1000.\n"
                          "\n"
                          "[END OF RUN]\n"
                          "\n");
}

TEST_F(PlainConsoleTest, TheTwoUsageScreens) {
  ClearStartScreen(console);
  ShowUsage(console);
  EXPECT_EQ(Output(), kUsage);

  // The second screen has its own device and console, so the output of the first cannot mix with
  // it. The status line is still unfinished when the usage text comes: it is ended first, then the
  // blank row follows.
  MemoryConsoleDevice after_status;
  PlainConsole scan(after_status);
  DrawBanner(scan, kVersion);
  DrawStatusLine(scan, true);
  ShowUsage(scan);
  scan.Flush();
  EXPECT_EQ(after_status.output, kBanner + "MODE : Smart mode\n" + kUsage);
}

// A line feed byte inside a line is shown as its glyph ◙ and ends nothing. Stops lie every 8
// characters: 7 characters and a tab give 8, but 8 characters and a tab give 16, and 80 give 88,
// past the width of a screen row.
TEST_F(PlainConsoleTest, BytesAreGlyphsAndTabsReachTheNextStop) {
  struct Case {
    std::string line;
    std::string shown;
  } cases[] = {
      {"\x01\x1b[2J\x07\xE1\x0A", "☺←[2J•ß◙"},
      {"\tX", "        X"},
      {"1234567\tX", "1234567 X"},
      {"12345678\tX", "12345678        X"},
      {std::string(80, '.') + "\tX", std::string(80, '.') + std::string(8, ' ') + "X"},
      {"a\t", "a"},          // trailing blanks dropped
      {"  lead", "  lead"},  // leading ones kept
  };
  for (const Case& c : cases) {
    MemoryConsoleDevice out;
    PlainConsole plain(out);
    EchoLine(plain, c.line);
    plain.Flush();
    EXPECT_EQ(out.output, c.shown + "\n") << c.line;
  }
}

TEST_F(PlainConsoleTest, CursorMovesEndTheTextPendingAndBlanksAloneAreNotWritten) {
  console.WriteText("MODE : Normal mode");
  console.SetWindow(4, 22);
  // Blanks that only clear a row on a screen leave no trace in the text: neither these 80 nor the
  // three below give a line, even with LineEnd after them. LineEnd with no text before it does
  // give one.
  console.WriteText(std::string(80, ' '));
  console.SetCursor(24, 1);
  console.WriteText("   ");
  console.LineEnd();
  console.WriteText("x");
  console.ClearWindow();
  console.LineEnd();  // a line end alone is an empty line
  EXPECT_EQ(Output(), "MODE : Normal mode\nx\n\n");
}

TEST_F(PlainConsoleTest, FlushShowsAPromptAndTheLineGoesOn) {
  console.WriteText("Enter the Area Code : ");
  // Flush writes the blank at the end of the prompt too, as the answer is typed behind it. The
  // blanks after "303" are dropped, because a line end follows them.
  EXPECT_EQ(Output(), "Enter the Area Code : ");
  console.WriteText("303  ");
  console.LineEnd();
  console.WriteText("Enter the Source filename : ");
  console.Flush();
  console.WriteText("A.LST*Break*");
  console.LeaveScreen();  // the unfinished line ends
  EXPECT_EQ(Output(), "Enter the Area Code : 303\nEnter the Source filename : A.LST*Break*\n");
}

TEST_F(PlainConsoleTest, OutputIsWrittenInLargeChunks) {
  const std::string line = std::string(60, 'L') + " (303) 555-0142";
  for (int n = 0; n < 20000; ++n) EchoLine(console, line);
  // Each line is 60 + 15 characters and a line end, 76 bytes, so the total is 1,520,000.
  const size_t total = 20000 * (line.size() + 1);
  EXPECT_LT(device.output.size(), total);  // held until a chunk is full or Flush
  EXPECT_EQ(Output().size(), total);
  // 1,520,000 / 65,536 is 23 whole chunks, and one more write takes the rest at Flush: 24 at most.
  EXPECT_LE(device.writes, static_cast<int>(total / (64 * 1024)) + 1);
}

}  // namespace
}  // namespace dialsift
