/*
 * Checks the table that turns code page 437 bytes into Unicode, as UTF-8 glyphs and as single
 * UTF-16 units, and the function that appends converted text. Samples pin known characters, while
 * loops over all 256 bytes check the encoding and that the two forms agree.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dialsift {
namespace {

TEST(Cp437Test, GlyphsOfTheControlAsciiAndHighRanges) {
  struct Case {
    unsigned char byte;
    const char* glyph;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x09, "○"}, {0x0A, "◙"},      {0x0D, "♪"},
      {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"},      {0x7E, "~"},
      {0x7F, "⌂"}, {0x80, "Ç"}, {0x9B, "¢"}, {0xB0, "░"}, {0xC9, "╔"},      {0xDB, "█"},
      {0xE1, "ß"}, {0xE3, "π"}, {0xFB, "√"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437Test, EveryGlyphIsOnePrintableCharacterAndNoTwoShare) {
  std::set<std::string_view> seen;
  for (int byte = 0; byte < 256; ++byte) {
    std::string_view glyph = Cp437Glyph(static_cast<unsigned char>(byte));
    ASSERT_FALSE(glyph.empty());
    unsigned char lead = static_cast<unsigned char>(glyph[0]);
    // The lead byte tells the length of a UTF-8 character: the smiley of byte 0x01 starts with
    // 0xE2, which is below 0xF0, so three bytes.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(glyph.size(), length) << byte;
    if (length == 1) {
      EXPECT_TRUE(lead >= 0x20 && lead < 0x7F) << byte;
    }
    for (size_t i = 1; i < glyph.size(); ++i) EXPECT_EQ(glyph[i] & 0xC0, 0x80) << byte;
    // Byte 0 is left out because it shows a blank, the same glyph as 0x20.
    if (byte != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << byte;
    }
  }
}

TEST(Cp437Test, TheUtf16FormOfEveryGlyphEncodesBackToItsUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    char16_t unit = Cp437CodePoint(static_cast<unsigned char>(byte));
    std::string utf8;
    if (unit < 0x80) {
      utf8 += static_cast<char>(unit);
    } else if (unit < 0x800) {
      utf8 += static_cast<char>(0xC0 | unit >> 6);
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // A 16-bit unit needs three bytes at most: 0x263A gives E2 98 BA.
      utf8 += static_cast<char>(0xE0 | unit >> 12);
      utf8 += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
    EXPECT_EQ(utf8, Cp437Glyph(static_cast<unsigned char>(byte))) << byte;
  }
  // Fixed values, since the loop would also pass if both forms held the same wrong character.
  EXPECT_EQ(Cp437CodePoint(0x01), u'\u263A');
  EXPECT_EQ(Cp437CodePoint(0x1B), u'\u2190');
  EXPECT_EQ(Cp437CodePoint(0xE1), u'\u00DF');
}

TEST(Cp437Test, AppendKeepsAsciiRunsAndEncodesTheRest) {
  std::string out = "x";
  // The ESC byte comes out as an arrow, so the clear-screen sequence turns into plain text.
  AppendCp437(out, "A\x1b[2J\x01\xE1z");
  EXPECT_EQ(out, "xA←[2J☺ßz");
}

}  // namespace
}  // namespace dialsift
