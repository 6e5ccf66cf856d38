#include "scan/area_code_search.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

size_t FindFirstOccurrence(std::string_view haystack, std::string_view needle) {
  return TextSearch(needle, false).Find(haystack);
}

// Agrees with std::string_view::find for every needle and every place it can
// stand, across the 16-byte blocks and the scalar tail.
TEST(AreaCodeSearchTest, FindsTheFirstOccurrenceAtEveryPosition) {
  for (std::string needle : {"3", "30", "303", "3033", " 303", "ab3c0"}) {
    for (size_t length = 0; length < 50; ++length) {
      for (size_t at = 0; at + needle.size() <= length; ++at) {
        std::string line(length, '3');  // near-misses everywhere
        for (size_t i = 0; i < length; i += 2) line[i] = '0';
        line.replace(at, needle.size(), needle);
        std::string_view view(line);
        ASSERT_EQ(FindFirstOccurrence(view, needle), view.find(needle))
            << "needle '" << needle << "' line '" << line << "'";
      }
      std::string none(length, 'x');
      ASSERT_EQ(FindFirstOccurrence(none, needle), std::string_view::npos);
    }
  }
  EXPECT_EQ(FindFirstOccurrence("abc", ""), 0u);
  EXPECT_EQ(FindFirstOccurrence("ab", "abc"), std::string_view::npos);
}

}  // namespace
}  // namespace dialsift
