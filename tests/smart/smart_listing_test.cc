#include "smart/smart_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

constexpr std::string_view kVersion{"1.04\xE1", 5};

std::string ExpectedRunHeader() {
  std::string bytes;
  bytes += '\x0D';                   // bare carriage return
  bytes += "Dialsift Version ";      // 17
  bytes += "1.04";                   // version text ...
  bytes += '\xE1';                   // ... and its raw last byte
  bytes += " Smart Mode Run.";       // 16
  bytes += "\x0D\x0A";               // line end
  bytes += std::string(80, '\x2D');  // rule
  bytes += '\x0D';                   // the rule's own CR
  bytes += "\x0D\x0A";               // line end
  return bytes;
}

TEST(SmartRunHeaderTest, ExactBytes) {
  EXPECT_EQ(ExpectedRunHeader().substr(0, kSmartRunHeaderStart.size()), kSmartRunHeaderStart);
  std::string header = SmartRunHeader(kVersion);
  EXPECT_EQ(header.size(), 124u);
  EXPECT_EQ(header, ExpectedRunHeader());
  EXPECT_EQ(header.substr(header.size() - 3), "\r\r\n");
}

TEST(FormatSmartLineTest, NameThenNumberAsItStands) {
  int16_t column = 3;
  std::string line = FormatSmartLine("  ZEBRA BBS  (303) 555-0142", true, column, "3035550142");
  EXPECT_EQ(line, "ZEBRA BBS" + std::string(31, ' ') + "(303) 555-0142");
  EXPECT_EQ(line.size(), 54u);
  EXPECT_EQ(line.substr(40), "(303) 555-0142");  // positions 41 to 54
  EXPECT_EQ(column, 3);
}

TEST(FormatSmartLineTest, DigitsNotTheAreaCodeParameter) {
  int16_t column = 1;
  // The ten digits decide the parentheses, whatever area code was searched.
  std::string line = FormatSmartLine("X  999-555-0123", false, column, "9995550123");
  EXPECT_EQ(line.substr(40), "(999) 555-0123");
}

TEST(FormatSmartLineTest, EmptyNameStillFiftyFourCharacters) {
  int16_t column = 4;
  std::string line = FormatSmartLine("ABC   303-555-0142", true, column, "3035550142");
  EXPECT_EQ(line, std::string(40, ' ') + "(303) 555-0142");
  EXPECT_EQ(column, 5);  // moved through to the caller
}

}  // namespace
}  // namespace dialsift
