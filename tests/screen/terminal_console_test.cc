// The terminal form: the model drawn with VT sequences, coalesced.
#include "screen/terminal_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console_device.h"
#include "screen/screens.h"
#include "support/memory_console_device.h"

namespace dialsift {
namespace {

// The byte 0xE1 reaches a terminal as the two UTF-8 bytes of ß, which is why a full frame is one
// byte longer than its number of cells.
const std::string kVersion = "1.04\xE1";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one byte after each hit, so overlapping hits would count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The text of a frame with its CSI sequences taken out.
std::string WithoutSequences(const std::string& frame) {
  // Each ESC is taken as the start of ESC [, parameters and a final byte from 0x40 to 0x7E. For
  // "\x1b[4;1H" the index jumps to the 4, runs to the H, and the loop's own step passes it.
  std::string text;
  for (size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] != '\x1b') {
      text += frame[i];
      continue;
    }
    i += 2;  // ESC [
    while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7E)) ++i;
  }
  return text;
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so console already exists when the flag changes.
  // A setting that its constructor reads must be made on a separate device first, as the tests
  // with their own device do.
  TerminalConsoleTest() { device.redirected = false; }
  // Everything written since the last call.
  std::string Written() {
    // taken_ marks how much output earlier calls have returned, so each call gives just the bytes
    // since then; an empty result means that nothing was written.
    std::string written = device.output.substr(taken_);
    taken_ = device.output.size();
    return written;
  }
  void StartScan() {
    ClearStartScreen(console);
    DrawBanner(console, kVersion);
    DrawStatusLine(console, false);
  }

  MemoryConsoleDevice device;
  // With an interval of an hour no frame falls due during a test, so frames come from Flush alone
  // and their number is predictable.
  TerminalConsole console{device, std::chrono::hours(1)};

 private:
  size_t taken_ = 0;
};

// One Flush gives one write holding the whole frame: hide the cursor, default colours, home,
// clear, then the 25 rows, and at the end default colours, cursor position and cursor shown.
TEST_F(TerminalConsoleTest, TheFirstFrameClearsAndDrawsEveryRowInPcColours) {
  StartScan();
  EXPECT_EQ(device.writes, 0);  // nothing before the interval or Flush
  console.Flush();
  EXPECT_EQ(device.writes, 1);
  const std::string frame = Written();
  EXPECT_EQ(frame.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);  // no alternate screen
  EXPECT_EQ(frame.find("\x1b[?1049h"), std::string::npos);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_NE(frame.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
  }
  // White on blue, then the title with the version text's ß.
  EXPECT_NE(frame.find("\x1b[1;1H\x1b[97;44mBBS local board finder.  Version 1.04ß   "),
            std::string::npos);
  EXPECT_NE(frame.find("\x1b[24;1H\x1b[97;44mMODE : Normal mode "), std::string::npos);
  EXPECT_NE(frame.find("\x1b[3;1H\x1b[37;40m" + std::string(80, ' ')), std::string::npos);
  // Default colours again and the cursor shown at the model's cursor.
  EXPECT_TRUE(frame.ends_with("\x1b[0m\x1b[4;1H\x1b[?25h"));
  // 25 rows of 80 glyphs.
  EXPECT_EQ(WithoutSequences(frame).size(), 25u * 80 + 1);  // ß takes two bytes
}

TEST_F(TerminalConsoleTest, LaterFramesRedrawOnlyTheRowsThatChanged) {
  StartScan();
  console.Flush();
  Written();
  // Nothing has changed since the last frame, so not even the sequences that hide and show the
  // cursor are sent.
  console.Flush();
  EXPECT_EQ(Written(), "");
  EchoLine(console, "STAR BASE (303) 555-0142");
  console.Flush();
  const std::string frame = Written();
  EXPECT_EQ(Count(frame, ";1H"), 2u);  // row 4, then the cursor on row 5
  EXPECT_NE(frame.find("\x1b[4;1H\x1b[37;40mSTAR BASE (303) 555-0142"), std::string::npos);
  EXPECT_TRUE(frame.ends_with("\x1b[0m\x1b[5;1H\x1b[?25h"));
  console.SetCursor(10, 7);
  console.Flush();
  // A move of the cursor alone draws no row and sets no colours, only the new position between
  // hiding and showing.
  EXPECT_EQ(Written(), "\x1b[?25l\x1b[10;7H\x1b[?25h");
}

// List files may hold escape sequences; they must appear as text and not clear or recolour the
// terminal.
TEST_F(TerminalConsoleTest, ListBytesAreGlyphsAndNeverReachTheTerminalRaw) {
  StartScan();
  console.Flush();
  Written();
  // The length 18 is given because the bytes include a 0, at which a plain literal would end: 10
  // bytes of A and the two sequences, then 8 single ones. Z is added apart, as it is no part of
  // that count.
  EchoLine(console, std::string("A\x1b[2J\x1b[31m\x07\x0c\x0d\x0a\x00\x01\xE1\xFF", 18) + "Z");
  console.Flush();
  const std::string frame = Written();
  // Byte 0 is shown as a blank and 0xFF as a no-break space; the others have visible glyphs.
  EXPECT_NE(frame.find("A←[2J←[31m•♀♪◙ ☺ß\u00A0Z"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[31m"), std::string::npos);
  for (char byte : WithoutSequences(frame)) {
    // The cast matters where char is signed: the bytes of a UTF-8 glyph would be negative there
    // and count as below 0x20.
    EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << int(byte);
  }
}

// PC colours count blue as 1 and red as 4, SGR the other way round, so 4 becomes 31 and 1 becomes
// 44 as a background. Foregrounds from 8 up use the 90s. Backgrounds drop the 8: 9 gives 44 and 12
// gives 41.
TEST_F(TerminalConsoleTest, TheSixteenColoursMapOntoSgr) {
  struct Case {
    int foreground;
    int background;
    const char* sgr;
  } cases[] = {
      {7, 0, "\x1b[37;40m"},  {15, 9, "\x1b[97;44m"}, {9, 0, "\x1b[94;40m"},
      {10, 0, "\x1b[92;40m"}, {14, 0, "\x1b[93;40m"}, {0, 7, "\x1b[30;47m"},
      {4, 12, "\x1b[31;41m"}, {6, 3, "\x1b[33;46m"},  {8, 5, "\x1b[90;45m"},
  };
  for (const Case& c : cases) {
    console.SetCursor(1, 1);
    console.SetColour(c.foreground, c.background);
    console.WriteText("#");
    console.Flush();
    // The # stands in column 1, so its row starts with the colour sequence and the two are
    // adjacent.
    EXPECT_NE(Written().find(std::string(c.sgr) + "#"), std::string::npos) << c.sgr;
  }
}

// The echoed lines are wiped from the model before any frame is due, so they never reach the
// terminal; only the final state is drawn.
TEST_F(TerminalConsoleTest, TheSummaryLeavesTheCursorOnRow8) {
  StartScan();
  for (int n = 0; n < 40; ++n) EchoLine(console, "listed " + std::to_string(n));
  ShowBoardCount(console, kVersion, 40);
  ShowEndOfRun(console);
  console.Flush();
  const std::string frame = Written();
  // A new sequence comes where the colour changes within a row: label, count and the blanks behind
  // it.
  EXPECT_NE(frame.find("\x1b[92;40mNumber of boards found :\x1b[97;40m 40 \x1b[94;40m"),
            std::string::npos);
  EXPECT_NE(frame.find("\x1b[93;40m[END OF RUN]"), std::string::npos);
  EXPECT_EQ(frame.find("listed"), std::string::npos);
  EXPECT_TRUE(frame.ends_with("\x1b[0m\x1b[8;1H\x1b[?25h"));
}

// Each case draws a screen and flushes it, so that what LeaveScreen adds can be told apart. The
// cursor must end below the last text, or the shell's prompt would overwrite it.
TEST_F(TerminalConsoleTest, LeavingPutsTheCursorBelowWhatTheScreenShows) {
  struct Case {
    const char* name;
    int rows;  // of the terminal
    std::function<void(Console&)> draw;
    std::string left;  // the bytes LeaveScreen writes
  } cases[] = {
      {"summary", 25,
       [](Console& c) {
         // The text ends on row 6, but ShowEndOfRun has left the cursor on row 8, and it stays
         // there.
         ShowBoardCount(c, kVersion, 3);
         ShowEndOfRun(c);
       },
       "\x1b[0m\x1b[8;1H\x1b[?25h"},
      {"usage at the start", 25, [](Console& c) { ShowUsage(c); }, "\x1b[0m\x1b[4;1H\x1b[?25h"},
      {"break at a prompt", 25,
       [](Console& c) {
         // The broken prompt is on row 1 with the cursor behind it, so leaving moves to the start
         // of row 2.
         ClearStartScreen(c);
         c.WriteText("Enter the Area Code : 30*Break*");
       },
       "\x1b[0m\x1b[2;1H\x1b[?25h"},
      {"scan screen", 25,
       [](Console& c) {
         DrawBanner(c, kVersion);
         DrawStatusLine(c, false);
       },
       "\x1b[0m\x1b[25;1H\x1b[?25h"},
      {"scan screen, 40 rows", 40,
       [](Console& c) {
         // More rows in the terminal change nothing: the status line is on row 24, so the row
         // below it is 25 again.
         DrawBanner(c, kVersion);
         DrawStatusLine(c, false);
       },
       "\x1b[0m\x1b[25;1H\x1b[?25h"},
      // No row below the status line: a line end on the bottom row makes one.
      {"scan screen, 24 rows", 24,
       [](Console& c) {
         // The cursor goes to row 24, the bottom, and the line end scrolls the terminal by one,
         // which costs the top row but keeps the status line clear of the prompt.
         DrawBanner(c, kVersion);
         DrawStatusLine(c, false);
       },
       "\x1b[0m\x1b[24;1H\r\n\x1b[?25h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsoleDevice terminal;
    terminal.redirected = false;
    terminal.rows = c.rows;
    TerminalConsole leaving(terminal, std::chrono::hours(1));
    c.draw(leaving);
    leaving.Flush();
    const size_t drawn = terminal.output.size();
    leaving.LeaveScreen();
    EXPECT_EQ(terminal.output.substr(drawn), c.left);
    EXPECT_EQ(terminal.reset_sequence, "");  // nothing left for a signal to put back
    // After LeaveScreen the console is finished: later text, a second LeaveScreen and a Flush add
    // no byte.
    leaving.WriteText("late");
    leaving.LeaveScreen();
    leaving.Flush();
    EXPECT_EQ(terminal.output.size(), drawn + c.left.size());
  }
}

// An interval of 0 makes drawing due at every change, so frames appear without a Flush; the
// fixture's console with its hour shows the opposite.
TEST_F(TerminalConsoleTest, ChangesAreDrawnOnceTheIntervalHasPassed) {
  MemoryConsoleDevice eager;
  eager.redirected = false;
  TerminalConsole every_change(eager, std::chrono::milliseconds(0));
  StartScan();
  DrawBanner(every_change, kVersion);
  EXPECT_GT(eager.writes, 0);
  // Coalesced: thousands of lines, one frame at Flush.
  for (int n = 0; n < 5000; ++n) EchoLine(console, "line " + std::to_string(n));
  EXPECT_EQ(device.writes, 0);
  console.Flush();
  EXPECT_EQ(device.writes, 1);
}

// The model's cursor is past the end of row 3, a place a terminal cannot be told, so column 80 is
// sent.
TEST_F(TerminalConsoleTest, PastTheEndTheCursorIsShownInColumn80AndABeepIsABell) {
  console.SetCursor(3, 1);
  console.WriteText(std::string(80, 'x'));
  console.Flush();
  EXPECT_TRUE(Written().ends_with("\x1b[3;80H\x1b[?25h"));
  console.Beep();
  // The bell goes out at once, without a Flush and without a frame around it.
  EXPECT_EQ(Written(), "\a");
  // While the console is in use the device holds the bytes that put the terminal back: default
  // colours, cursor shown, last row, line end.
  EXPECT_EQ(device.reset_sequence, "\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
}

// The rows a frame draws ("\x1b[<row>;1H" before each), in order.
std::vector<int> RowsDrawn(const std::string& frame) {
  std::vector<int> rows;
  // A hit needs digits straight after ESC [ and then ";1H", so "\x1b[H", colours and "\x1b[?25l"
  // are passed over. The final cursor position counts as well if it is in column 1, which gives
  // one entry more than the rows drawn.
  for (size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    size_t end = frame.find_first_not_of("0123456789", at + 2);
    if (end != at + 2 && frame.compare(end, 3, ";1H") == 0) {
      rows.push_back(std::stoi(frame.substr(at + 2, end - at - 2)));
    }
  }
  return rows;
}

// The model keeps 25 rows whatever the terminal has. Row 25 is never addressed here, since a
// terminal would take it as its bottom row and overwrite the status line.
TEST_F(TerminalConsoleTest, An80By24TerminalGetsRows1To24AndTheResetBelowThem) {
  MemoryConsoleDevice small;
  small.redirected = false;
  small.rows = 24;
  TerminalConsole on24(small, std::chrono::hours(1));
  EXPECT_EQ(small.reset_sequence, "\x1b[0m\x1b[?25h\x1b[24;1H\r\n");
  ClearStartScreen(on24);
  DrawBanner(on24, kVersion);
  DrawStatusLine(on24, true);
  on24.SetCursor(25, 1);  // the cursor on row 25 is shown on row 24
  on24.Flush();
  std::vector<int> rows = RowsDrawn(small.output);
  ASSERT_EQ(rows.size(), 25u);  // 24 rows and the cursor
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows[row - 1], row);
  EXPECT_TRUE(small.output.ends_with("\x1b[0m\x1b[24;1H\x1b[?25h"));
  EXPECT_NE(small.output.find("\x1b[24;1H\x1b[97;44mMODE : Smart mode "), std::string::npos);
  EXPECT_EQ(small.output.find("\x1b[25;"), std::string::npos);
}

TEST_F(TerminalConsoleTest, AResizeRedrawsInFullClippedToWhatFits) {
  StartScan();
  EchoLine(console, std::string(80, 'x'));
  console.Flush();
  Written();
  // The new size alone is not enough; the resized flag tells the console to read it, and the next
  // Flush redraws though the model is unchanged.
  device.columns = 60;
  device.rows = 20;
  device.resized = true;
  console.Flush();  // nothing changed in the model, the terminal did
  std::string frame = Written();
  EXPECT_EQ(frame.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  std::vector<int> rows = RowsDrawn(frame);
  // 20 rows and the cursor, which is on row 5 below the echoed line.
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[19], 20);
  // Row 4 is cut at 60 characters and row 5 follows directly. Sending all 80 would make the
  // terminal wrap into the next row.
  EXPECT_NE(frame.find("\x1b[4;1H\x1b[37;40m" + std::string(60, 'x') + "\x1b[5;1H"),
            std::string::npos);
  EXPECT_EQ(WithoutSequences(frame).size(), 20u * 60 + 1);  // ß takes two bytes
  // The reset is renewed with the size, so that it aims at the bottom row that exists now.
  EXPECT_EQ(device.reset_sequence, "\x1b[0m\x1b[?25h\x1b[20;1H\r\n");
  // Back to 80 x 25: everything again, the status line included.
  device.columns = 80;
  device.rows = 25;
  device.resized = true;
  console.Flush();
  frame = Written();
  EXPECT_EQ(RowsDrawn(frame).size(), 26u);
  EXPECT_NE(frame.find("MODE : Normal mode"), std::string::npos);
  // The resize has been dealt with by the frame before, so this Flush finds nothing to do.
  console.Flush();
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalConsoleTest, WithoutColoursTheBandsAreInReverseVideo) {
  MemoryConsoleDevice plain_colours;
  plain_colours.redirected = false;
  // The flag is set before the console is built on this device.
  plain_colours.no_colour = true;
  TerminalConsole mono(plain_colours, std::chrono::hours(1));
  ClearStartScreen(mono);
  DrawBanner(mono, kVersion);
  DrawStatusLine(mono, false);
  EchoLine(mono, "STAR BASE (303) 555-0142");
  ShowBoardCount(mono, kVersion, 1);
  ShowEndOfRun(mono);
  mono.Flush();
  const std::string& frame = plain_colours.output;
  EXPECT_NE(frame.find("\x1b[1;1H\x1b[7mBBS local board finder.  Version 1.04ß"),
            std::string::npos);
  // The row has three colours in the model, but without colour they are all plain, so label and
  // count come as one unbroken text. 27 ends reverse video.
  EXPECT_NE(frame.find("\x1b[4;1H\x1b[27mNumber of boards found : 1 "), std::string::npos);
  // No colour at all: every SGR is 0, 7 or 27.
  for (size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    // The semicolon belongs to the set, so that a pair such as 97;44 would be taken whole and fail
    // the check below. Sequences that do not end in m are no SGR and are skipped.
    size_t end = frame.find_first_not_of("0123456789;", at + 2);
    if (frame[end] != 'm') continue;
    const std::string sgr = frame.substr(at + 2, end - at - 2);
    EXPECT_TRUE(sgr == "0" || sgr == "7" || sgr == "27") << sgr;
  }
}

// The same console on a device drawn as cells (the Windows console).
class CellConsoleTest : public ::testing::Test {
 protected:
  CellConsoleTest() {
    // The flags are set here and each test builds its console afterwards, so the console meets a
    // device that already draws cells.
    device.redirected = false;
    device.draws_cells = true;
  }
  // A smaller number of columns gives just the start of a row, which spares the expected texts
  // their padding.
  std::u16string RowGlyphs(int row, int columns = 80) {
    std::u16string glyphs;
    for (int column = 1; column <= columns; ++column) glyphs += cells().At(row, column).glyph;
    return glyphs;
  }
  MemoryCellDisplay& cells() { return device.cells; }

  MemoryConsoleDevice device;
};

TEST_F(CellConsoleTest, TheScanScreenIsDrawnAsCellsOfGlyphsAndColoursAndNoBytes) {
  TerminalConsole console(device, std::chrono::hours(1));
  ClearStartScreen(console);
  DrawBanner(console, kVersion);
  DrawStatusLine(console, true);
  EchoLine(console, "EVIL \x1b[2J\x07\x01 BBS");
  console.Flush();
  EXPECT_EQ(device.output, "");
  EXPECT_EQ(cells().clears, 1);
  // The counters add up over the whole test: 25 rows for the first frame, and 26 after one more
  // line.
  EXPECT_EQ(cells().rows_drawn, 25);
  EXPECT_EQ(RowGlyphs(1, 38), u"BBS local board finder.  Version 1.04\u00DF");
  EXPECT_EQ(RowGlyphs(4, 15), u"EVIL \u2190[2J\u2022\u263A BBS");
  EXPECT_EQ(RowGlyphs(24, 17), u"MODE : Smart mode");
  // The band reaches column 80, and its background 9 is handed over as 1.
  EXPECT_EQ(cells().At(1, 80), (ConsoleCell{u' ', 15, 1}));
  EXPECT_EQ(cells().At(4, 1), (ConsoleCell{u'E', 7, 0}));
  EXPECT_EQ(cells().At(24, 1), (ConsoleCell{u'M', 15, 1}));
  EXPECT_EQ(cells().cursor_row, 5);
  EXPECT_EQ(cells().cursor_column, 1);

  // Later frames hand over only the rows that changed; a frame with no
  // change touches nothing.
  EchoLine(console, "NEXT");
  console.Flush();
  EXPECT_EQ(cells().rows_drawn, 26);
  EXPECT_EQ(RowGlyphs(5, 4), u"NEXT");
  EXPECT_EQ(cells().cursor_row, 6);
  // Row 0 is no real position. If the Flush below touched the cursor at all, the 0 would be
  // replaced.
  cells().cursor_row = 0;
  console.Flush();
  EXPECT_EQ(cells().rows_drawn, 26);
  EXPECT_EQ(cells().cursor_row, 0);
  console.SetCursor(10, 80);
  console.Flush();
  // Moving the cursor hands over a position but no row.
  EXPECT_EQ(cells().rows_drawn, 26);
  EXPECT_EQ(cells().cursor_row, 10);
  EXPECT_EQ(cells().cursor_column, 80);
  EXPECT_EQ(device.output, "");
}

TEST_F(CellConsoleTest, ASmallerViewGetsWhatFitsAndNoColourReversesTheBands) {
  device.rows = 24;
  device.columns = 80;
  device.no_colour = true;
  TerminalConsole console(device, std::chrono::hours(1));
  DrawBanner(console, kVersion);
  DrawStatusLine(console, false);
  console.SetWholeScreenWindow();
  console.SetCursor(25, 1);
  console.Flush();
  EXPECT_EQ(cells().rows_drawn, 24);  // row 25 is left out
  EXPECT_EQ(cells().cursor_row, 24);
  // Without colour a band cell is 0 on 7 and each other cell 7 on 0, whatever colours the model
  // has.
  EXPECT_EQ(cells().At(1, 1), (ConsoleCell{u'B', 0, 7}));
  EXPECT_EQ(cells().At(3, 1), (ConsoleCell{u' ', 7, 0}));
  EXPECT_EQ(cells().At(24, 1), (ConsoleCell{u'M', 0, 7}));

  // A resize starts afresh: the view is cleared and drawn in full.
  device.columns = 60;
  device.resized = true;
  console.Flush();
  EXPECT_EQ(cells().clears, 2);
  // 24 rows of the first frame and all 24 again after the resize.
  EXPECT_EQ(cells().rows_drawn, 48);
  // The view was cleared and is now 60 columns wide, so column 61 holds a default cell, while the
  // band still fills column 60.
  EXPECT_EQ(cells().At(1, 61), ConsoleCell{});  // beyond the view: blank
  EXPECT_EQ(cells().At(1, 60), (ConsoleCell{u' ', 0, 7}));
}

TEST_F(CellConsoleTest, LeavingPutsTheCursorBelowTheScreenAndOnePastTheBottomWhenNoRowIsLeft) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    MemoryConsoleDevice console_device;
    console_device.redirected = false;
    console_device.draws_cells = true;
    console_device.rows = rows;
    TerminalConsole console(console_device, std::chrono::hours(1));
    DrawBanner(console, kVersion);
    DrawStatusLine(console, false);
    // There is no Flush before this. No byte is written even on 24 rows, where the byte form needs
    // a line end; here the cursor is placed on row 25 itself.
    console.LeaveScreen();
    EXPECT_EQ(console_device.cells.cursor_row, 25);  // row 25, or one past a 24-row view
    EXPECT_EQ(console_device.cells.cursor_column, 1);
    EXPECT_EQ(console_device.output, "");
    EXPECT_EQ(console_device.reset_sequence, "");
  }
}

}  // namespace
}  // namespace dialsift
