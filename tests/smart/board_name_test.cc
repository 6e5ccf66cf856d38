/*
 * Checks how ExtractBoardName takes a board's name out of one list line, either from the column a
 * header line set or as the longest field between double spaces. A table holds the single calls,
 * each with the column that goes in and the one that must come out. Two later tests pass one
 * column variable through several calls, since the function moves it by reference, and the last
 * tries the limit on the number of fields.
 */
#include "smart/board_name.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

// Cuts as well as pads, so an expected name over the width would be shortened without notice.
// Trailing spaces in an expected name make no difference: "ABC " and "ABC" pad to the same string.
std::string Padded(std::string name) {
  name.resize(kBoardNameWidth, ' ');
  return name;
}

struct NameCase {
  const char* what;
  std::string line;
  // True asks for the header-column method, which still falls back to the longest field when
  // column_in lies beyond the end of the line.
  bool header_line_seen;
  // Positions count from 1: in the first case column 18 is the N of MOUNTAIN, and the walk left to
  // the double space ends on the M at 15.
  int16_t column_in;
  std::string name;  // before padding to 40
  // Equal to column_in wherever the longest field gives the name.
  int16_t column_out;
};

// Each case is one call; the column carried between lines has its own tests.
const NameCase kNameCases[] = {
    // Header-column method.
    {"name runs to the end of the line", "303-555-0142  MOUNTAIN BBS", true, 18, "MOUNTAIN BBS",
     15},
    {"name continues across single spaces", "STAR BASE BBS  303-555-0142", true, 1, "STAR BASE BBS",
     1},
    {"letters and digits from position 1", "BOARD1BBS  303-555-0142", true, 7, "BOARD1BBS", 1},
    {"double space at the moved column", "ABC   303-555-0142", true, 4, "", 5},
    {"last character a space: column one past the end", "303-555-0142 ", true, 13, "", 14},
    {"a leading sign is dropped", "  *STAR  303-555-0142", true, 3, "STAR", 4},
    {"column inside a second word", "BIG CITY BBS  303-555-0142", true, 7, "CITY BBS", 5},
    {"a byte above 127 ends the walk", "X\x82Y BBS  303-555-0142", true, 3, "Y BBS", 3},
    {"a lower-case letter ends the walk", "xY BBS  303-555-0142", true, 2, "Y BBS", 2},
    {"name cleaned up like any other", "  SKY, DENVER  303-555-0142", true, 3, "SKY", 3},
    // Column beyond the line end: longest field, column left alone.
    {"column past a short line", "ONE  303-555-0142", true, 30, "303-555-0142", 30},
    {"column just past the end", "ONE  303-555-0142", true, 18, "303-555-0142", 18},
    // Longest-field method; the column is never touched.
    {"no header line: column ignored", "  ZEBRA BBS    303-555-0142", false, 3, "303-555-0142", 3},
    {"tie goes to the last field", "CATS MEOW BBS  303-555-0142  FILES & MAIL", false, 9,
     "FILES & MAIL", 9},
    {"the number text wins", "OLD MILL BBS   303-555-0142   ANSI", false, 9, "303-555-0142", 9},
    {"overlapping double spaces all marked", "ABCDE   XYZ", false, 9, "ABCDE", 9},
    {"area code in parentheses leaves nothing", "BBS  (303) 555-0142  X", false, 9, "", 9},
    {"leading spaces of the line removed", "   LONG BOARD NAME  303-555-0142", false, 9,
     "LONG BOARD NAME", 9},
    {"no double space: the whole line", "CATS MEOW 303-555-0142", false, 9,
     "CATS MEOW 303-555-0142", 9},
    {"a line of spaces only", "     ", false, 9, "", 9},
    // Clean-up.
    {"cut before the comma", "THE EAGLE NEST, AURORA", false, 9, "THE EAGLE NEST", 9},
    {"cut before the comma, then the parenthesis", "ABC (X, Y)", false, 9, "ABC ", 9},
    {"upper-cased at the end", "the cave, x", false, 9, "THE CAVE", 9},
    {"exactly 40 characters", "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFG", false, 9,
     "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFG", 9},
    {"41 characters: the last is cut", "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGH", false, 9,
     "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFG", 9},
    {"the cut to 40 follows the leading spaces", " " + std::string(45, 'Q'), false, 9,
     std::string(40, 'Q'), 9},
};

TEST(ExtractBoardNameTest, Cases) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.what);
    // A copy, because the call writes the column back and the cases are const.
    int16_t column = c.column_in;
    std::string name = ExtractBoardName(c.line, c.header_line_seen, column);
    EXPECT_EQ(name, Padded(c.name));
    EXPECT_EQ(column, c.column_out);
  }
}

// A header line whose NAME stands at position 3 set the column.
TEST(ExtractBoardNameTest, ColumnMovesFromLineToLine) {
  int16_t column = 3;
  // Position 3 is the last of the three leading spaces, so the column moves right to the S at 4.
  EXPECT_EQ(ExtractBoardName("   STAR BASE    303-555-0142", true, column), Padded("STAR BASE"));
  EXPECT_EQ(column, 4);
  // Column 4 is now the E of ZEBRA, and the walk goes back to the Z at 3.
  EXPECT_EQ(ExtractBoardName("  ZEBRA BBS    303-555-0143", true, column), Padded("ZEBRA BBS"));
  EXPECT_EQ(column, 3);
}

TEST(ExtractBoardNameTest, ColumnPastTheEndStaysForLaterLines) {
  int16_t column = 13;
  // The space at 13 ends the line, so the column steps to 14 and the name is empty.
  EXPECT_EQ(ExtractBoardName("303-555-0142 ", true, column), Padded(""));
  EXPECT_EQ(column, 14);
  // A line no longer than 13 has no character at 14: longest field.
  EXPECT_EQ(ExtractBoardName("A  3035550143", true, column), Padded("3035550143"));
  EXPECT_EQ(column, 14);
  // A longer line walks from 14 again.
  EXPECT_EQ(ExtractBoardName("303-555-0144  ZEBRA", true, column), Padded("ZEBRA"));
  EXPECT_EQ(column, 15);
}

// "A", then " A" 99 times: fields 1 to 100, the last of them " A".
std::string HundredFields() {
  std::string line = "A";
  // The two spaces divide the fields; with one, the whole line would be a single field.
  for (int i = 0; i < 99; ++i) line += "  A";
  return line;
}

TEST(ExtractBoardNameTest, OnlyTheFirstHundredFieldsCount) {
  int16_t column = 1;
  // One space keeps the added words inside field 100, which is then the longest.
  EXPECT_EQ(ExtractBoardName(HundredFields() + " LONGEST FIELD", false, column),
            Padded("A LONGEST FIELD"));
  // Two spaces make them field 101, which is not considered, so an A wins.
  EXPECT_EQ(ExtractBoardName(HundredFields() + "  LONGEST FIELD", false, column), Padded("A"));
}

}  // namespace
}  // namespace dialsift
