// The local numbers that did not fit in the full seen-number table, each
// distinct one counted once, whatever the area code's length.
//
// The first 4,096 distinct numbers are kept in a flat table, so that the many
// lines that repeat them cost one lookup (64 KiB). The numbers past them are
// kept by six-digit prefix (a number without its last four
// digits): per prefix, its four-digit line numbers as a sorted list while
// that is smaller than a bitmap of all 10,000, and as that bitmap from then
// on. Memory is bounded by what can be told apart: the line numbers take at
// most 4 bytes per distinct number and never more than 1,256 bytes per
// prefix; the lists and the index at most about 130 bytes per prefix. A
// three-digit area code has at most 1,000 prefixes (1.4 MB at most, with the
// flat table); no area code has more than the 1,000,000 six-digit prefixes
// (1.4 GB at most, for lists naming about 630 million distinct local
// numbers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dialsift {

class LeftOutSet {
 public:
  // number: a value of at most ten decimal digits.
  bool Contains(uint64_t number) const;
  // Adds the number; false when it was there already.
  bool Insert(uint64_t number);
  // Adds a number that is not counted (an entry of the full seen-number
  // table, so that a later line of it costs the one lookup of Insert).
  void AddUncounted(uint64_t number) { size_ -= Insert(number) ? 1 : 0; }
  // The distinct numbers added, but for those added uncounted.
  uint64_t size() const { return size_; }

 private:
  static constexpr uint64_t kLinesPerPrefix = 10000;
  static constexpr size_t kBitmapWords = (kLinesPerPrefix + 63) / 64;  // 157
  // A sorted list longer than this takes more room than the bitmap.
  static constexpr size_t kMaxListed = kBitmapWords * 8 / sizeof(uint16_t);

  struct Lines {
    std::vector<uint16_t> listed;  // sorted, while there is no bitmap
    std::vector<uint64_t> bitmap;  // kBitmapWords words, or none
  };

  static constexpr size_t kFirst = 4096;
  static constexpr size_t kFirstSlots = 2 * kFirst;  // half full at most
  // The slot of the flat table where number is, or the free one where it
  // would go.
  size_t FirstSlot(uint64_t number) const;

  // The index of the prefix's lines, or -1.
  int64_t Find(uint64_t prefix) const;
  // The slot of the index where prefix is, or the free one where it would go.
  size_t Slot(uint64_t prefix) const;
  void Grow();

  std::vector<uint64_t> first_;  // the flat table: number + 1, 0 when free
  size_t first_count_ = 0;
  // The index: per slot the prefix + 1 (0 when free) in the high 32 bits and
  // the index of its lines in the low 32, kept at most half full.
  std::vector<uint64_t> slots_;
  std::vector<Lines> lines_;
  uint64_t size_ = 0;
};

}  // namespace dialsift
