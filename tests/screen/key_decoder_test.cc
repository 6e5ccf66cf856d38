#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

TEST(KeyDecoderTest, BytesAndSequencesGiveTheirKeys) {
  struct Case {
    std::string bytes;
    Key key;
    size_t length;
  } cases[] = {
      {"a", Key::kCharacter, 1},
      {"\xE1", Key::kCharacter, 1},
      {" x", Key::kCharacter, 1},
      {"\r", Key::kEnter, 1},
      {"\n", Key::kEnter, 1},
      {"\x7f", Key::kBackspace, 1},
      {"\x08", Key::kBackspace, 1},
      {"\x03", Key::kBreak, 1},
      {"\t", Key::kIgnored, 1},
      {"\x1b[D", Key::kLeft, 3},
      {"\x1bOD", Key::kLeft, 3},
      {"\x1b[1;5D", Key::kLeft, 6},
      {"\x1b[C", Key::kRight, 3},
      {"\x1bOC", Key::kRight, 3},
      {"\x1b[H", Key::kHome, 3},
      {"\x1bOH", Key::kHome, 3},
      {"\x1b[1~", Key::kHome, 4},
      {"\x1b[7~", Key::kHome, 4},
      {"\x1b[F", Key::kEnd, 3},
      {"\x1bOF", Key::kEnd, 3},
      {"\x1b[4~", Key::kEnd, 4},
      {"\x1b[8~", Key::kEnd, 4},
      {"\x1b[2~", Key::kInsert, 4},
      {"\x1b[3~x", Key::kDelete, 4},
      {"\x1b[3;2~", Key::kDelete, 6},
      {"\x1b[A", Key::kIgnored, 3},
      {"\x1b[5~", Key::kIgnored, 4},
      {"\x1b[200~", Key::kIgnored, 6},
      {"\x1bOP", Key::kIgnored, 3},
      {"\x1bx", Key::kEscape, 1},  // ESC then a key of its own
      {"\x1b\x1b[D", Key::kEscape, 1},
      {"\x1b[\x01", Key::kIgnored, 2},  // not a sequence: the control byte is next
      {"\x1b[" + std::string(20, '1'), Key::kIgnored, 16},
  };
  for (const Case& c : cases) {
    DecodedKey key = DecodeKey(c.bytes, false);
    EXPECT_EQ(key.key, c.key) << c.bytes;
    EXPECT_EQ(key.length, c.length) << c.bytes;
  }
  EXPECT_EQ(DecodeKey("q", false).byte, 'q');
}

TEST(KeyDecoderTest, APrefixWaitsForMoreUnlessNoneCame) {
  struct Case {
    std::string bytes;
    Key final_key;  // when nothing more came in time
  } cases[] = {
      {"\x1b", Key::kEscape},     {"\x1b[", Key::kIgnored}, {"\x1b[3", Key::kIgnored},
      {"\x1b[1;", Key::kIgnored}, {"\x1bO", Key::kIgnored},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeKey(c.bytes, false).key, Key::kIncomplete) << c.bytes;
    DecodedKey key = DecodeKey(c.bytes, true);
    EXPECT_EQ(key.key, c.final_key) << c.bytes;
    EXPECT_EQ(key.length, c.final_key == Key::kEscape ? 1 : c.bytes.size()) << c.bytes;
  }
}

}  // namespace
}  // namespace dialsift
