#include "scan/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text_rules.h"

namespace dialsift {
namespace {

class TextSearchTest : public ::testing::TestWithParam<const VectorScan*> {};

// Agrees with std::string_view::find for every needle and every place it can
// stand, across the vector steps and the tail.
TEST_P(TextSearchTest, FindsTheFirstOccurrenceAtEveryPosition) {
  auto find = [&](std::string_view haystack, std::string_view needle) {
    return TextSearch(needle, false, *GetParam()).Find(haystack);
  };
  for (std::string needle : {"3", "30", "303", "3033", " 303", "ab3c0"}) {
    for (size_t length = 0; length < 80; ++length) {
      for (size_t at = 0; at + needle.size() <= length; ++at) {
        std::string line(length, '3');  // near-misses everywhere
        for (size_t i = 0; i < length; i += 2) line[i] = '0';
        line.replace(at, needle.size(), needle);
        std::string_view view(line);
        ASSERT_EQ(find(view, needle), view.find(needle))
            << "needle '" << needle << "' line '" << line << "'";
      }
      std::string none(length, 'x');
      ASSERT_EQ(find(none, needle), std::string_view::npos);
    }
  }
  // A text longer than any byte offset: found where it stands whole only.
  const std::string longer = std::string(299, '3') + "0";
  const std::string near = std::string(43, '0') + longer;
  EXPECT_EQ(find(near + longer.substr(0, 299) + "1", longer), 43u);
  EXPECT_EQ(find(std::string(300, '3') + "0", longer), 1u);
  EXPECT_EQ(find(std::string(299, '3'), longer), std::string_view::npos);
  EXPECT_EQ(find("abc", ""), 0u);
  EXPECT_EQ(find("ab", "abc"), std::string_view::npos);
}

// NAME in either case and the area code in one pass: the first place where
// either stands, as the upper-cased text would give it.
TEST_P(TextSearchTest, FindsTheFirstOfTwoTextsInEitherCase) {
  const TextSearch area("303", true, *GetParam());
  const TextSearch name("NAME", true, *GetParam());
  const std::string kLines[] = {
      "",
      "303",
      "nAmE",
      "BOARD Name          SYSOP      PHONE (303) 555-0142",
      "3 0 3 N A M E 30303 naMe",
      "NAM 30 nam3 NAMENAME",
      std::string(70, 'n') + "name" + std::string(40, '3') + "303",
      std::string(33, '0') + "\xEE\xC1\xCD\xC5 " + "n\0ame303" + std::string(1, '\0'),
  };
  for (const std::string& line : kLines) {
    const std::string upper = UpperCased(line);
    for (size_t from = 0; from <= line.size(); ++from) {
      const size_t want = std::min(std::string_view(upper).find("303", from),
                                   std::string_view(upper).find("NAME", from));
      ASSERT_EQ(area.FindEither(line, from, &name), want) << "'" << line << "' from " << from;
      ASSERT_EQ(name.Find(line, from), std::string_view(upper).find("NAME", from));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, TextSearchTest, ::testing::ValuesIn(RunnableVectorScans()),
                         [](const auto& form) { return std::string(form.param->name); });

}  // namespace
}  // namespace dialsift
