// A short text searched for in long texts: the area code and NAME in a whole
// read buffer, both in one pass, and SYSOP in a header line. The buffer goes
// through the processor's widest vector search (VectorScan) for three bytes of
// each text; a longer text is compared whole where they match.
#pragma once

#include <bit>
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
        : first_(first),
          other_(other),
          haystack_(haystack),
          inline_(first.whole_ && !first.text_.empty() &&
                  (other == nullptr || !other->text_.empty())) {}
    // With a byte to mark too (a line end): the same pass marks where it
    // stands, for NextMarked.
    Walk(const TextSearch& first, const TextSearch* other, std::string_view haystack, char marked)
        : Walk(first, other, haystack) {
      bytes_.mark = marked;
      bytes_.marks = byte_marks_;
    }
    struct Place {
      size_t at;   // npos when there is none
      bool first;  // this text stands there
      bool other;  // the other text stands there
    };
    // The first place at or after from.
    // (Inline where the place is in the stretch marked: the scan asks at
    // every line it takes.)
    Place Next(size_t from) {
      if (inline_ && from >= base_ && from < limit_) {
        size_t k = (from - base_) / 64;
        const uint64_t after = ~uint64_t{0} << (from - base_) % 64;
        uint64_t firsts = marks_[k] & after;
        uint64_t others = other_ != nullptr ? other_marks_[k] & after : 0;
        if ((firsts | others) == 0) {
          // The next word of the stretch that holds a start, if any does.
          const uint64_t later = live_ & ~((uint64_t{2} << k) - 1);
          if (later != 0) {
            k = static_cast<size_t>(std::countr_zero(later));
            firsts = marks_[k];
            others = other_ != nullptr ? other_marks_[k] : 0;
          }
        }
        // This text alone stands at the lowest start: nothing to compare.
        const uint64_t lowest = (firsts | others) & (~(firsts | others) + 1);
        if (lowest != 0 && (others & lowest) == 0) {
          return {base_ + 64 * k + static_cast<size_t>(std::countr_zero(lowest)), true, false};
        }
      }
      return NextAnywhere(from);
    }
    // The first offset at or after from that holds the marked byte, or the
    // haystack's size (a walk with a marked byte only). Past the stretch
    // marked the byte is looked for alone, and the stretch's marks stay for
    // the places still to be walked.
    size_t NextMarked(size_t from) {
      if (from >= base_ && from < limit_) {
        size_t k = (from - base_) / 64;
        uint64_t bits = byte_marks_[k] & ~uint64_t{0} << (from - base_) % 64;
        if (bits == 0 && k + 1 < kWords) bits = byte_marks_[++k];  // lines are short
        if (bits != 0) return base_ + 64 * k + static_cast<size_t>(std::countr_zero(bits));
      }
      return NextMarkedAnywhere(from);
    }
    // A haystack that may hold NULs and Ctrl-Z still to be dealt with (a
    // block read with BlockReader::LeaveStops), with a marked byte: before
    // the walk gives a place or a marked byte that one could change (in the
    // stretch marked, the bytes a text starting there reaches past it, the
    // bytes passed to a marked byte past it and the one after that),
    // drop(context, from) deals with them from there on and gives back the
    // haystack as it is then.
    using DropStops = std::string_view (*)(void* context, size_t from);
    void OnStops(DropStops drop, void* context) {
      drop_ = drop;
      context_ = context;
    }
    // The haystack, as the stops dealt with have left it.
    std::string_view haystack() const { return haystack_; }

   private:
    static constexpr size_t kWords = 64;  // the stretch: 4 KiB of starts
    // Next and NextMarked where the place may lie past the stretch marked.
    Place NextAnywhere(size_t from);
    size_t NextMarkedAnywhere(size_t from);
    // Marks the stretch that begins at from.
    void Mark(size_t from);
    // Moves k to the next word after it that holds a mark, marking the
    // stretches after this one as it needs; false when the haystack ends
    // first.
    bool NextLive(size_t& k);
    // Next without another text, from word k of the marks (firsts: its
    // marks not passed yet).
    Place NextOfFirst(size_t k, uint64_t firsts);

    const TextSearch& first_;
    const TextSearch* other_;
    std::string_view haystack_;
    bool inline_;                   // a place of this text alone is taken without comparing it
    size_t base_ = 0;               // the first start of the stretch marked
    size_t limit_ = 0;              // the start after it; none marked while limit_ is 0
    uint64_t live_ = 0;             // bit k: word k of either text's marks holds one
    uint64_t marks_[kWords];        // the starts of this text's pattern
    uint64_t other_marks_[kWords];  // of the other's, when there is one
    ByteMarks bytes_;               // marks nothing while bytes_.marks is null
    DropStops drop_ = nullptr;      // none while no stop may be left
    size_t checked_ = 0;            // the bytes before it hold no stop (while drop_ is set)
    void* context_ = nullptr;
    uint64_t byte_marks_[kWords] = {};  // the places of the marked byte
  };

 private:
  std::string text_;  // each byte with its fold bit set
  std::string fold_;  // 0x20 for a letter that matches in either case, else 0
  BytePattern pattern_;
  bool whole_;  // at most three bytes: stands wherever its pattern matches
  const VectorScan* scan_;
};

}  // namespace dialsift
