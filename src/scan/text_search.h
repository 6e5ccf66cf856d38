// A short text searched for in long texts: the area code and NAME in a whole
// read buffer, both in one pass, and SYSOP in a header line. The buffer goes
// through the processor's widest vector search (VectorScan) for three bytes of
// each text; a longer text is compared whole where they match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vector_scan.h"

namespace dialsift {

class TextSearch {
 public:
  // fold_case: the letters of text match in either case, as they would in the
  // upper-cased haystack (text is given upper-cased).
  TextSearch(std::string_view text, bool fold_case, const VectorScan& scan = ChooseVectorScan());

  // The index of the first occurrence at or after from, or npos. An empty
  // text is found at from while from is inside the haystack.
  size_t Find(std::string_view haystack, size_t from = 0) const {
    return FindEither(haystack, from, nullptr);
  }
  // The same for the first place where this text or other (when given)
  // stands; both searched in the same pass.
  size_t FindEither(std::string_view haystack, size_t from, const TextSearch* other) const;
  // True when the text stands whole at index at.
  bool At(std::string_view haystack, size_t at) const {
    if (at > haystack.size() || text_.size() > haystack.size() - at) return false;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (static_cast<char>(haystack[at + i] | fold_[i]) != text_[i]) return false;
    }
    return true;
  }
  size_t size() const { return text_.size(); }

  // The places where this text, or other (when given), stands in one
  // haystack, in order: what FindEither finds from ever later offsets, and
  // which of the two stands there, from one vector pass that marks a stretch
  // of starts at a time instead of searching anew after every place. Keeps
  // the haystack's view.
  class Walk {
   public:
    Walk(const TextSearch& first, const TextSearch* other, std::string_view haystack)
        : first_(first), other_(other), haystack_(haystack) {}
    struct Place {
      size_t at;   // npos when there is none
      bool first;  // this text stands there
      bool other;  // the other text stands there
    };
    // The first place at or after from.
    Place Next(size_t from);

   private:
    static constexpr size_t kWords = 16;  // the stretch: 1 KiB of starts
    // Marks the stretch that begins at from.
    void Mark(size_t from);
    // The next word after word k that holds a mark, marking the stretches
    // after this one as it needs; kEnd when the haystack ends first. (A value,
    // not k by reference: a local whose address is taken would have every
    // call of Next pay for the stack protector's check.)
    static constexpr size_t kEnd = ~size_t{0};
    size_t NextLive(size_t k);
    // Next without another text, from word k of the marks (firsts: its
    // marks not passed yet).
    Place NextOfFirst(size_t k, uint64_t firsts);

    const TextSearch& first_;
    const TextSearch* other_;
    std::string_view haystack_;
    size_t base_ = 0;               // the first start of the stretch marked
    size_t limit_ = 0;              // the start after it; none marked while limit_ is 0
    uint32_t live_ = 0;             // bit k: word k of either text's marks holds one
    uint64_t marks_[kWords];        // the starts of this text's pattern
    uint64_t other_marks_[kWords];  // of the other's, when there is one
  };

 private:
  std::string text_;  // each byte with its fold bit set
  std::string fold_;  // 0x20 for a letter that matches in either case, else 0
  BytePattern pattern_;
  bool whole_;  // at most three bytes: stands wherever its pattern matches
  const VectorScan* scan_;
};

}  // namespace dialsift
