#include "scan/seen_number_table.h"

#include <cmath>

namespace dialsift {

SeenNumberTable::SeenNumberTable() { slots_.fill(kFree); }
SeenNumberTable::~SeenNumberTable() = default;

bool SeenNumberTable::Add(double value) {
  if (count_ >= kCapacity) return false;
  values_[count_++] = value;
  if (!std::isnan(value)) {
    uint64_t key = Key(value);
    slots_[Slot(key)] = key;
  }
  return true;
}

size_t SeenNumberTable::PrefixSlot(uint64_t prefix) const {
  constexpr int kShift = 64 - std::countr_zero(kPrefixSlots);
  size_t slot = static_cast<size_t>((prefix * 0x9E37'79B9'7F4A'7C15) >> kShift);
  while (prefixes_[slot] != kNoPrefix && prefixes_[slot] != prefix) {
    slot = (slot + 1) & (kPrefixSlots - 1);
  }
  return slot;
}

bool SeenNumberTable::Settled(uint64_t number) const {
  if (Contains(static_cast<double>(number))) return true;
  if (count_ < kCapacity || prefixes_.empty()) return false;
  const size_t slot = PrefixSlot(number / 10000);
  if (prefixes_[slot] == kNoPrefix) return false;
  const uint64_t line = number % 10000;
  const uint64_t word = left_out_bits_[prefix_bitmap_[slot] * kWordsPerPrefix + line / 64];
  return (word >> (line % 64) & 1) != 0;
}

void SeenNumberTable::NoteLeftOut(uint64_t number) {
  const uint64_t prefix = number / 10000;
  const uint64_t line = number % 10000;
  if (prefixes_.empty()) {
    prefixes_.assign(kPrefixSlots, kNoPrefix);
    prefix_bitmap_.assign(kPrefixSlots, 0);
    // Address space for every bitmap at once: pages become resident only as
    // bitmaps are taken, and the vector never moves.
    left_out_bits_.reserve(kMaxPrefixes * kWordsPerPrefix);
  }
  const size_t slot = PrefixSlot(prefix);
  if (prefixes_[slot] == kNoPrefix) {
    const size_t bitmaps = left_out_bits_.size() / kWordsPerPrefix;
    if (bitmaps >= kMaxPrefixes) {
      ++left_out_;
      return;
    }
    prefixes_[slot] = prefix;
    prefix_bitmap_[slot] = static_cast<uint32_t>(bitmaps);
    left_out_bits_.resize(left_out_bits_.size() + kWordsPerPrefix);
  }
  uint64_t& word = left_out_bits_[prefix_bitmap_[slot] * kWordsPerPrefix + line / 64];
  const uint64_t bit = uint64_t{1} << (line % 64);
  if ((word & bit) == 0) {
    word |= bit;
    ++left_out_;
  }
}

}  // namespace dialsift
