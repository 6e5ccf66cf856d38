// The 80 x 25 model under the screens of a run: rows, texts, colours, cursor.
#include "screen/screen_console.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screens.h"

namespace dialsift {
namespace {

// The model keeps bytes and not glyphs, so the rows are compared with the raw 0xE1 and no ß
// appears here.
const std::string kVersion = "1.04\xE1";

// RowText gives all 80 columns, so expected texts are filled up with blanks. The text must not be
// longer than 80, since the unsigned subtraction would wrap round.
std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

class ScreenConsoleTest : public ::testing::Test {
 protected:
  // The screen of a scan: banner, status line, echo window open.
  void StartScan(bool smart = false) {
    // The order matters: the banner clears what the start screen held, and the status line comes
    // last and leaves the echo window, rows 4 to 22, open with the cursor at its top.
    ClearStartScreen(screen);
    DrawBanner(screen, kVersion);
    DrawStatusLine(screen, smart);
  }
  // The assertions stop this helper at the first wrong cell, which avoids 80 messages for one row,
  // but the calling test goes on.
  void ExpectRowColour(int row, int foreground, int background) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenConsole::Cell& cell = screen.At(row, column);
      ASSERT_EQ(cell.foreground, foreground) << row << "," << column;
      ASSERT_EQ(cell.background, background) << row << "," << column;
    }
  }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(screen.CursorRow(), row);
    EXPECT_EQ(screen.CursorColumn(), column);
  }

  // The model is a plain value: tests start over by assigning a new one and take a snapshot by
  // copying it.
  ScreenConsole screen;
};

TEST_F(ScreenConsoleTest, TheScanScreenHasBannerEchoWindowAndStatusLine) {
  for (bool smart : {false, true}) {
    SCOPED_TRACE(smart);
    screen = ScreenConsole();
    StartScan(smart);
    EXPECT_EQ(screen.RowText(1), Padded("BBS local board finder.  Version " + kVersion));
    EXPECT_EQ(screen.RowText(2),
              Padded("Finds the boards in your BBS lists that are a local call."));
    EXPECT_EQ(screen.RowText(24), Padded(smart ? "MODE : Smart mode" : "MODE : Normal mode"));
    for (int row : {1, 2, 24}) ExpectRowColour(row, 15, 1);  // 15 on 9 shows as white on blue
    // The window covers only rows 4 to 22, but rows 3, 23 and 25 around it must be blank in the
    // same colour.
    for (int row = 3; row <= 25; ++row) {
      if (row == 24) continue;
      EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << row;
      ExpectRowColour(row, 7, 0);
    }
    EXPECT_EQ(screen.WindowTop(), 4);
    EXPECT_EQ(screen.WindowBottom(), 22);
    EXPECT_EQ(screen.Foreground(), 7);
    EXPECT_EQ(screen.Background(), 0);
    ExpectCursor(4, 1);
  }
}

// Prompts start on row 1, where the banner is drawn later, so what is left of a longer prompt
// would show behind the title if the banner did not clear first.
TEST_F(ScreenConsoleTest, PromptsAreClearedAwayByTheBanner) {
  ClearStartScreen(screen);
  screen.WriteText("Enter the Area Code : 303");
  screen.LineEnd();
  ExpectCursor(2, 1);
  DrawBanner(screen, kVersion);
  DrawStatusLine(screen, false);
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "BBS loca");
  EXPECT_EQ(screen.RowText(4), std::string(80, ' '));
}

TEST_F(ScreenConsoleTest, TheEchoWindowScrollsAndTheRestStays) {
  StartScan();
  // The copy is taken before the first echoed line, so that every cell outside the window, byte
  // and colours, can be compared after the scrolling.
  ScreenConsole before = screen;
  for (int n = 1; n <= 25; ++n) EchoLine(screen, "LINE " + std::to_string(n));
  // 25 lines and their line ends in 19 rows: lines 8 to 25 on rows 4 to 21,
  // row 22 blank for the next one.
  for (int row = 4; row <= 21; ++row) {
    EXPECT_EQ(screen.RowText(row), Padded("LINE " + std::to_string(row + 4))) << row;
  }
  EXPECT_EQ(screen.RowText(22), std::string(80, ' '));
  ExpectCursor(22, 1);
  for (int row : {1, 2, 3, 23, 24, 25}) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.At(row, column), before.At(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.Scrolls(), 7u);
}

// After 80 characters the cursor has not wrapped yet, so the line end makes the only move and the
// line takes one row; character 81 is what opens a second row.
TEST_F(ScreenConsoleTest, LongLinesWrapAt80AndALineEndAfterColumn80MovesOnce) {
  struct Case {
    size_t length;
    int rows;  // rows the line takes: the cursor ends on row 4 + rows
  } cases[] = {{0, 1}, {1, 1}, {79, 1}, {80, 1}, {81, 2}, {160, 2}, {161, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    screen = ScreenConsole();
    StartScan();
    std::string line;
    // 80 is not a multiple of 26, so each row starts with another letter (A, then C, then E) and a
    // row repeated or out of place is noticed.
    for (size_t i = 0; i < c.length; ++i) line += static_cast<char>('A' + i % 26);
    EchoLine(screen, line);
    ExpectCursor(4 + c.rows, 1);
    std::string shown;
    for (int row = 4; row < 4 + c.rows; ++row) shown += screen.RowText(row);
    // The last row is blank behind the text: 161 characters take 3 rows, so 240 - 161 = 79 blanks
    // follow.
    EXPECT_EQ(shown, line + std::string(80 * c.rows - c.length, ' '));
  }
}

// A full row leaves the cursor in a waiting state, kPastEnd, on the same row. The wrap, and the
// scroll if it is the bottom row, happens only when another character comes.
TEST_F(ScreenConsoleTest, TheCursorStandsPastTheEndAfterColumn80) {
  StartScan();
  screen.WriteText(std::string(80, 'x'));
  ExpectCursor(4, ScreenConsole::kPastEnd);
  screen.WriteText("y");
  EXPECT_EQ(screen.At(5, 1).byte, 'y');
  ExpectCursor(5, 2);
  // On the window's bottom row the next character scrolls first.
  screen.SetCursor(22, 1);
  screen.WriteText(std::string(80, 'z'));
  ExpectCursor(22, ScreenConsole::kPastEnd);
  // Row 22 is full, but nothing has scrolled: filling the last row must not cost the top one.
  EXPECT_EQ(screen.Scrolls(), 0u);
  screen.WriteText("w");
  EXPECT_EQ(screen.Scrolls(), 1u);
  EXPECT_EQ(screen.RowText(21), std::string(80, 'z'));
  EXPECT_EQ(screen.RowText(22), Padded("w"));
}

// Seven characters leave the cursor in column 8 and the tab goes to 9; eight leave it in column 9,
// already a stop, and the tab goes on to 17.
TEST_F(ScreenConsoleTest, ATabAdvancesToTheNextOfColumns9And17AndSoOn) {
  struct Case {
    std::string text;
    int row;
    int column;  // where the character after the tab goes
  } cases[] = {
      {"\tX", 4, 9},
      {"1234567\tX", 4, 9},
      {"12345678\tX", 4, 17},
      {std::string(72, '.') + "\tX", 5, 1},  // column 73: the stop is past the end
      {std::string(79, '.') + "\tX", 5, 1},
      {std::string(80, '.') + "\tX", 5, 9},  // past the end: column 9 of the next row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    screen = ScreenConsole();
    StartScan();
    // Background 9 sets the tab's blanks apart from the window's untouched cells, which have
    // background 0. The model stores it as 1, the same as under the banner.
    screen.SetColour(7, 9);
    screen.WriteText(c.text);
    EXPECT_EQ(screen.At(c.row, c.column).byte, 'X');
    // The blanks of the tab are cells written in the current colour.
    int before = (c.row - 4) * 80 + c.column - 2;
    // This is the cell just left of X, counted from 0 at row 4, column 1. For X at row 5, column 1
    // it is 80 + 1 - 2 = 79, which is row 4, column 80.
    EXPECT_EQ(screen.At(4 + before / 80, before % 80 + 1).background, 1);
  }
}

TEST_F(ScreenConsoleTest, ControlBytesAreKeptAsCellsNotObeyed) {
  StartScan();
  // The literal is split before B because a hex escape takes every hex digit that follows, and B
  // is one. The first part makes 9 cells, so B stands in column 10.
  EchoLine(screen,
           "A\x1b[2J\x07\x0c\x0a\x0d"
           "B");
  EXPECT_EQ(screen.RowText(4).substr(0, 9), "A\x1b[2J\x07\x0c\x0a\x0d");
  EXPECT_EQ(screen.At(4, 10).byte, 'B');
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "BBS");
  ExpectCursor(5, 1);
}

TEST_F(ScreenConsoleTest, TheUsageScreenBeforeTheBannerClearsRows1To24) {
  ClearStartScreen(screen);
  // The window is opened to all rows to reach row 25, and put back to rows 1 to 24 before the
  // prompt, so that ShowUsage meets the state it would find at a prompt.
  screen.SetWholeScreenWindow();
  screen.SetCursor(25, 1);
  screen.WriteText("row 25");  // outside the start window: untouched by the usage screen
  screen.SetWindow(1, 24);
  screen.WriteText("Enter the Area Code : 0");
  screen.LineEnd();
  ShowUsage(screen);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(screen.RowText(row),
              row == 2 ? Padded("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} "
                                "{smartmode}")
                       : std::string(80, ' '))
        << row;
  }
  EXPECT_EQ(screen.RowText(25), Padded("row 25"));
  // The usage text is on row 2, then a blank row, and the cursor rests on row 4.
  ExpectCursor(4, 1);
}

// With the status line up, the usage screen has the same layout three rows lower, text on row 5
// and cursor on row 7. It clears rows 3 to 23, the echoed lines included, and leaves the rest.
TEST_F(ScreenConsoleTest, TheUsageScreenAfterTheStatusLineKeepsBannerAndStatus) {
  StartScan();
  for (int n = 0; n < 30; ++n) EchoLine(screen, "listed line");
  ShowUsage(screen);
  EXPECT_EQ(screen.RowText(1).substr(0, 23), "BBS local board finder.");
  EXPECT_EQ(screen.RowText(24), Padded("MODE : Normal mode"));
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(screen.RowText(row),
              row == 5 ? Padded("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} "
                                "{smartmode}")
                       : std::string(80, ' '))
        << row;
  }
  ExpectCursor(7, 1);
}

TEST_F(ScreenConsoleTest, TheSummaryReplacesTheEchoWindow) {
  StartScan();
  for (int n = 0; n < 30; ++n) EchoLine(screen, "listed line");
  ShowBoardCount(screen, kVersion, 12);
  ShowEndOfRun(screen);
  EXPECT_EQ(screen.RowText(1), Padded("BBS local board finder.  Version " + kVersion));
  for (int row : {1, 2}) ExpectRowColour(row, 15, 1);
  EXPECT_EQ(screen.RowText(4), Padded("Number of boards found : 12 "));
  for (int column = 1; column <= 80; ++column) {
    // "Number of boards found :" fills columns 1 to 24 and " 12 " columns 25 to 28; the cleared
    // cells behind it keep colour 9.
    int foreground = column <= 24 ? 10 : column <= 28 ? 15 : 9;
    EXPECT_EQ(screen.At(4, column).foreground, foreground) << column;
  }
  EXPECT_EQ(screen.RowText(6), Padded("[END OF RUN]"));
  for (int column = 1; column <= 12; ++column) EXPECT_EQ(screen.At(6, column).foreground, 14);
  // Everything cleared by the second banner took 9 on 0.
  for (int row : {3, 5, 7, 8, 9, 15, 22, 23, 24, 25}) {
    EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << row;
    ExpectRowColour(row, 9, 0);
  }
  ExpectCursor(8, 1);
}

// A count of 0 is still shown. The left-out line takes row 5, which moves the end mark from row 6
// to 7 and the cursor from row 8 to 9.
TEST_F(ScreenConsoleTest, ACountOfNoneAndTheLeftOutLine) {
  StartScan();
  ShowBoardCount(screen, kVersion, 0);
  ShowLeftOut(screen, 7);
  ShowEndOfRun(screen);
  EXPECT_EQ(screen.RowText(4), Padded("Number of boards found : 0 "));
  EXPECT_EQ(screen.RowText(5),
            Padded("7 further local boards were left out: the table holds 1000."));
  EXPECT_EQ(screen.At(5, 1).foreground, 15);
  EXPECT_EQ(screen.RowText(7), Padded("[END OF RUN]"));
  ExpectCursor(9, 1);
}

}  // namespace
}  // namespace dialsift
