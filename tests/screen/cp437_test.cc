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
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(glyph.size(), length) << byte;
    if (length == 1) {
      EXPECT_TRUE(lead >= 0x20 && lead < 0x7F) << byte;
    }
    for (size_t i = 1; i < glyph.size(); ++i) EXPECT_EQ(glyph[i] & 0xC0, 0x80) << byte;
    if (byte != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << byte;
    }
  }
}

TEST(Cp437Test, AppendKeepsAsciiRunsAndEncodesTheRest) {
  std::string out = "x";
  AppendCp437(out, "A\x1b[2J\x01\xE1z");
  EXPECT_EQ(out, "xA←[2J☺ßz");
}

}  // namespace
}  // namespace dialsift
