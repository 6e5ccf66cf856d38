// A short text searched for in long texts (the area code in a whole read
// buffer, NAME and SYSOP for the header-line test), 32 positions at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dialsift {

class TextSearch {
 public:
  // fold_case: the letters of text match in either case, as they would in the
  // upper-cased haystack (text is given upper-cased).
  TextSearch(std::string_view text, bool fold_case);

  // The index of the first occurrence at or after from, or npos. An empty
  // text is found at from while from is inside the haystack.
  size_t Find(std::string_view haystack, size_t from = 0) const;
  size_t size() const { return text_.size(); }

 private:
  bool MatchesAt(const char* at) const;
  // The offset of the first match among the candidates that lanes marks (a
  // 0xFF byte per candidate, eight to a word, from at on), or npos.
  size_t FirstMatch(const char* at, const uint64_t* lanes, size_t words) const;

  std::string text_;  // each byte with its fold bit set
  std::string fold_;  // 0x20 for a letter that matches in either case, else 0
  bool folds_ = false;
};

}  // namespace dialsift
