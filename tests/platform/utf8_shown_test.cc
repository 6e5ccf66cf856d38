#include "platform/utf8_shown.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

TEST(Utf8ShownTest, ControlsAndBytesOutsideUtf8AreEscapedAndTextPasses) {
  const struct {
    std::string text;
    std::string shown;
  } kCases[] = {
      {"lists/a.lst", "lists/a.lst"},
      {"Z\xC3\xBCrich \xE2\x98\xBA \xF0\x9F\x93\x9E",
       "Z\xC3\xBCrich \xE2\x98\xBA \xF0\x9F\x93\x9E"},
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
      {std::string("n\0l", 3), "n\\x00l"},
      // A lone C1 byte (a terminal may take 0x9B as CSI), and C1 in UTF-8.
      {"\x9B"
       "31m",
       "\\x9B31m"},
      {"\xC2\x9B"
       "31m \xC2\x85 \xC2\xA0",
       "\\xC2\\x9B31m \\xC2\\x85 \xC2\xA0"},
      // Overlong, surrogate, past U+10FFFF, cut short, a stray continuation.
      {"\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80",
       "\\xC0\\xAF \\xE0\\x80\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},
      {"\xE2\x98", "\\xE2\\x98"},
      {"\xE2\x98x", "\\xE2\\x98x"},
      {"\x80z", "\\x80z"},
      // Code page 437 bytes of a PC name are not UTF-8.
      {"\x9A"
       "BER.LST",
       "\\x9ABER.LST"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8Shown(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace dialsift
