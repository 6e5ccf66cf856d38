/*
 * Pins the dialling directory's binary format byte by byte, without opening a file. The header and
 * one whole entry are compared with strings built field by field, and a table then varies the
 * board name and the number to test just those two fields. Names are padded to 40 characters
 * first, the width the smart listing uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory/dial_directory.h"

namespace dialsift {
namespace {

std::string BoardName(std::string name) {
  name.resize(40, ' ');
  return name;
}

// A count is needed because a NUL inside a plain literal would end the string there.
std::string Nuls(size_t n) { return std::string(n, '\0'); }

TEST(DialHeaderBytesTest, Layout) {
  std::string expected;
  expected += std::string_view("\x1A\x29\x2B\x2E", 4);  // identifier 2E2B291A, LSB first
  expected += std::string_view("\x01\x00", 2);          // version 1
  expected += std::string_view("\xE8\x03", 2);          // count 1000 = 0x03E8, LSB first
  expected += '0';                                      // 0x30
  expected += std::string(55, ' ');                     // 55 spaces
  EXPECT_EQ(DialHeaderBytes(1000), expected);
  EXPECT_EQ(DialHeaderBytes(0).substr(6, 2), Nuls(2));
  // 258 is 0x0102, whose two bytes differ and are both non-zero, so a swapped byte order would
  // show.
  EXPECT_EQ(DialHeaderBytes(258).substr(6, 2), std::string_view("\x02\x01", 2));
}

TEST(DialEntryBytesTest, Layout) {
  std::string expected;
  expected += "THE BOARD" + Nuls(16);  //  0 25 name, NUL-filled
  expected += "555-0142" + Nuls(9);    // 25 17 EEE-NNNN, 9 NULs
  expected += '\x06';                  // 42
  // Appended as a char: the literal "\x00" would count as an empty string and add nothing.
  expected += '\x00';                  // 43
  expected += '\x08';                  // 44
  expected += '\x01';                  // 45
  expected += Nuls(12);                // 46-57
  expected += Nuls(6);                 // 58-63
  expected += Nuls(2);                 // 64-65 16-bit 0
  expected += '\x01';                  // 66
  expected += 'Z';                     // 67
  expected += '\x00';                  // 68
  expected += Nuls(2);                 // 69-70
  expected += '\x01';                  // 71
  expected += Nuls(14);                // 72-85
  ASSERT_EQ(expected.size(), kDialEntrySize);
  EXPECT_EQ(DialEntryBytes(BoardName("THE BOARD"), "3035550142"), expected);
}

struct FieldCase {
  const char* what;
  std::string board_name;
  const char* digits;
  std::string name_field;
  std::string number_field;
};

// The name field takes 25 of the 40 characters, then turns trailing spaces into NULs. "ROCKY
// MOUNTAIN HIGH TECH" has 24 characters, so the cut falls just after the space before "BBS" and
// one NUL replaces it. A name that fills all 25 has no NUL at its end.
const FieldCase kFieldCases[] = {
    {"inner space kept", BoardName("THE BOARD"), "3035550142", "THE BOARD" + Nuls(16),
     "555-0142" + Nuls(9)},
    {"first 25 all spaces", BoardName(std::string(25, ' ') + "LATE NAME"), "3035550142", Nuls(25),
     "555-0142" + Nuls(9)},
    {"cut after 25, space at the cut removed", BoardName("ROCKY MOUNTAIN HIGH TECH BBS"),
     "3035550142", "ROCKY MOUNTAIN HIGH TECH" + Nuls(1), "555-0142" + Nuls(9)},
    {"exactly 25 characters", BoardName("ABCDEFGHIJKLMNOPQRSTUVWXY"), "3035550142",
     "ABCDEFGHIJKLMNOPQRSTUVWXY", "555-0142" + Nuls(9)},
    {"area code left out", BoardName("X"), "9995550123", "X" + Nuls(24), "555-0123" + Nuls(9)},
};

TEST(DialEntryBytesTest, NameAndNumberFields) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.what);
    std::string entry = DialEntryBytes(c.board_name, c.digits);
    // Stops here on a wrong size, as substr throws when its start lies past the end.
    ASSERT_EQ(entry.size(), kDialEntrySize);
    EXPECT_EQ(entry.substr(0, 25), c.name_field);
    EXPECT_EQ(entry.substr(25, 17), c.number_field);
  }
}

}  // namespace
}  // namespace dialsift
