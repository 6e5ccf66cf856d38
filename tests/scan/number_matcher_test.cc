#include "scan/number_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/console_device.h"
#include "platform/file_system.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/seen_number_table.h"
#include "screen/plain_console.h"
#include "support/memory_console_device.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

class NumberMatcherTest : public ::testing::Test {
 protected:
  NumberMatcherTest() { exchanges.Add("555"); }

  // Lists the lines with area code 999 and gives the listing's bytes.
  std::string Listing(std::initializer_list<std::string> lines, bool smart = false) {
    {
      dialsift::Listing listing(files.OpenForWriting("OUT.TXT", CodeAddress::Named("test")),
                                console, nullptr, smart);
      NumberMatcher matcher("999", exchanges, seen, listing);
      matcher.StartSourceFile();
      for (const std::string& line : lines) {
        matcher.MatchLine(line);
        header_line_seen = matcher.HeaderLineSeen();
        name_column = matcher.NameColumn();
      }
      listing.End();
    }
    return *host.Contents("/work/OUT.TXT");
  }

  MemoryHost host;
  FileSystem files{host};
  MemoryConsoleDevice device;
  PlainConsole console{device};
  ExchangeTable exchanges;
  SeenNumberTable seen;
  bool header_line_seen = false;
  int16_t name_column = 0;
};

TEST_F(NumberMatcherTest, TheWindowMustHoldExactlyTenDigits) {
  // The window is the 13 characters from the area code, cut at the line end.
  struct Case {
    const char* line;
    bool listed;
  } cases[] = {
      {"board (999) 555-0123", true},  // the window ends at the last character
      {"board 999-555-0123 ", true},
      {"board 999.555.0123 ", true},
      {"board 999-555-01237", false},  // eleven digits
      {"board 999-555-0123", true},    // the number ends the line
      {"board 9995550123 N/A", true},
      {"board 9995550123 2400", false},  // twelve digits
      {"board 9995550123 N", true},      // fewer than three characters after
      {"board 9995550123", true},
      {"board 9995550123 2", false},
      {"board 999-555-012", false},  // nine digits up to the line end
      {"board 999", false},
      {"board 999-556-0123 ", false},      // exchange not local
      {"999 board 999-555-0123 ", false},  // only the first occurrence counts
      {"board (999)555-0123xyz", true},
  };
  for (bool smart : {false, true}) {
    for (const Case& c : cases) {
      seen = SeenNumberTable();
      std::string listing = Listing({c.line}, smart);
      EXPECT_EQ(!listing.empty(), c.listed) << c.line << (smart ? " in smart mode" : "");
    }
  }
}

TEST_F(NumberMatcherTest, ListsEachNumberOnceUpperCased) {
  EXPECT_EQ(
      Listing({"a 999-555-0001 x", "b (999) 555-0001", "c 9995550002 n/a", "d 999.555.0002 y"}),
      "A 999-555-0001 X\r\nC 9995550002 N/A\r\n");
  EXPECT_EQ(seen.BoardsFound(), 2);
  EXPECT_EQ(seen.Entry(0), 9995550001.0);
}

TEST_F(NumberMatcherTest, LeadingZerosAreKeptInTheNumber) {
  SeenNumberTable table;
  EXPECT_TRUE(table.Add(55501230.0));  // 0055501230
  EXPECT_TRUE(table.Contains(55501230.0));
  EXPECT_FALSE(table.Contains(555012300.0));
}

TEST_F(NumberMatcherTest, HeaderLinesAreSeenInSmartMode) {
  std::string listing = Listing({"  Board Name   Sysops  Phone", "x"}, true);
  EXPECT_TRUE(header_line_seen);
  EXPECT_EQ(name_column, 9);
  EXPECT_TRUE(listing.empty());
  Listing({"USERNAME SYSOPS PHONE"}, true);
  EXPECT_EQ(name_column, 5);
}

// Boards found and left out against a plain count of the distinct local
// numbers met, for area codes of one, two and three characters, every
// exchange local; the first case is 1,000 boards and 5,000 further numbers
// each met twice, spread over far more prefixes than a bounded index holds.
TEST(LeftOutCountTest, EachDistinctNumberLeftOutIsCountedOnce) {
  const struct {
    const char* areacode;
    int numbers;      // drawn, some of them alike
    int repeats;      // times each is met
    uint64_t spread;  // the numbers' last digits are drawn from this many
  } kCases[] = {
      {"3", 6000, 2, 1000000000}, {"3", 9000, 1, 20000},      {"30", 7000, 3, 100000000},
      {"30", 5000, 1, 3000},      {"303", 8000, 2, 10000000}, {"303", 4000, 2, 1500},
  };
  ExchangeTable exchanges;
  for (int i = 0; i < 1000; ++i) exchanges.Add(std::to_string(1000 + i).substr(1));
  std::mt19937_64 random(5904);
  for (const auto& c : kCases) {
    const std::string area(c.areacode);
    const uint64_t free_digits = 10 - area.size();
    uint64_t scale = 1;
    for (uint64_t i = 0; i < free_digits; ++i) scale *= 10;
    const uint64_t base = std::stoull(area) * scale;
    std::vector<std::string> lines;
    std::set<uint64_t> distinct;
    for (int i = 0; i < c.numbers; ++i) {
      const uint64_t number =
          base + random() % std::min(scale, c.spread) * (scale / std::min(scale, c.spread));
      distinct.insert(number);
      std::string digits = std::to_string(number);
      digits.insert(0, 10 - digits.size(), '0');
      const std::string line = "BBS " + digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" +
                               digits.substr(6) + " ANSI";
      for (int r = 0; r < c.repeats; ++r) lines.push_back(line);
    }
    std::shuffle(lines.begin(), lines.end(), random);
    MemoryHost host;
    FileSystem files(host);
    MemoryConsoleDevice device;
    PlainConsole console(device);
    SeenNumberTable seen;
    {
      Listing listing(files.OpenForWriting("OUT.TXT", CodeAddress::Named("test")), console, nullptr,
                      false);
      NumberMatcher matcher(area, exchanges, seen, listing);
      matcher.StartSourceFile();
      for (const std::string& line : lines) matcher.MatchLine(line);
      listing.End();
    }
    const uint64_t found = std::min<uint64_t>(distinct.size(), 1000);
    EXPECT_EQ(static_cast<uint64_t>(seen.BoardsFound()), found) << area;
    EXPECT_EQ(seen.LeftOut(), distinct.size() - found) << area << " " << c.numbers;
  }
}

}  // namespace
}  // namespace dialsift
