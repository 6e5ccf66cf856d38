// The reader must refuse what a damaged directory would hold, or the tests
// that lean on it prove nothing.
#include "directory/fon_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

// A sound one-entry directory, built byte by byte from the layout.
std::string SoundDirectory() {
  std::string b = std::string("\x1A\x29\x2B\x2E\x01\x00\x01\x00", 8) + "0" + std::string(55, ' ');
  b += std::string("BBS") + std::string(22, '\0');
  b += std::string("555-0142") + std::string(9, '\0');
  b += std::string("\x06\x00\x08\x01", 4) + std::string(20, '\0');
  b += std::string("\x01Z\x00\x00\x00\x01", 6) + std::string(14, '\0');
  return b;
}

TEST(FonReaderTest, ReadsASoundDirectory) {
  fon::Parse parse = fon::ReadDirectory(SoundDirectory());
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.directory.entries.size(), 1u);
  EXPECT_EQ(parse.directory.entries[0].name, "BBS");
  EXPECT_EQ(parse.directory.entries[0].number, "555-0142");
}

struct Damage {
  const char* what;
  size_t offset;
  char byte;
};

const Damage kDamages[] = {
    {"identifier", 0, '\x1B'},
    {"version", 4, '\x02'},
    {"count", 6, '\x02'},
    {"header text", 8, '1'},
    {"header spaces", 63, '\0'},
    {"name padding", 64 + 10, 'X'},
    {"outer space in name", 64 + 3, ' '},
    {"number shape", 64 + 28, '0'},
    {"number padding", 64 + 41, ' '},
    {"fixed byte 42", 64 + 42, '\0'},
    {"fixed byte 67", 64 + 67, 'z'},
    {"fixed zero 85", 64 + 85, '\x01'},
};

TEST(FonReaderTest, RefusesDamage) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    std::string bytes = SoundDirectory();
    bytes[d.offset] = d.byte;
    EXPECT_NE(fon::ReadDirectory(bytes).error, "");
  }
  EXPECT_NE(fon::ReadDirectory(SoundDirectory() + "\x1A").error, "");  // trailing EOF byte
}

}  // namespace
}  // namespace dialsift
