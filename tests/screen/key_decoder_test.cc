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
      {"\x1a", Key::kSuspend, 1},
      {"\x04", Key::kIgnored, 1},  // Ctrl-D ends nothing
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
      {"\x1b[Z", Key::kIgnored, 3},  // Shift-Tab
      {"\x1b[ q", Key::kIgnored, 4},
      {"\x1bOA", Key::kIgnored, 3},
      {"\x1bOS", Key::kIgnored, 3},
      // What does not complete a sequence leaves the ESC the Esc key, and the
      // bytes after it typed keys: Esc typed fast before O or [ stays Esc.
      {"\x1bx", Key::kEscape, 1},
      {"\x1b\x1b[D", Key::kEscape, 1},
      {"\x1bOUT.TXT", Key::kEscape, 1},
      {"\x1bOo", Key::kEscape, 1},
      {"\x1b[\x01", Key::kEscape, 1},
      {"\x1b[ 1q", Key::kEscape, 1},  // a parameter after an intermediate
      {"\x1b[\x7f", Key::kEscape, 1},
      {"\x1b[" + std::string(20, '1'), Key::kEscape, 1},
  };
  for (const Case& c : cases) {
    DecodedKey key = DecodeKey(c.bytes, false);
    EXPECT_EQ(key.key, c.key) << c.bytes;
    EXPECT_EQ(key.length, c.length) << c.bytes;
  }
  EXPECT_EQ(DecodeKey("q", false).byte, 'q');
}

TEST(KeyDecoderTest, APrefixWaitsForMoreUnlessNoneCame) {
  // When nothing more came in time, the ESC is the Esc key and the rest
  // follows as typed keys.
  for (std::string bytes : {"\x1b", "\x1b[", "\x1b[3", "\x1b[1;", "\x1bO"}) {
    DecodedKey waiting = DecodeKey(bytes, false);
    EXPECT_EQ(waiting.key, Key::kIncomplete) << bytes;
    EXPECT_EQ(waiting.length, bytes.size()) << bytes;
    DecodedKey key = DecodeKey(bytes, true);
    EXPECT_EQ(key.key, Key::kEscape) << bytes;
    EXPECT_EQ(key.length, 1u) << bytes;
  }
}

}  // namespace
}  // namespace dialsift
