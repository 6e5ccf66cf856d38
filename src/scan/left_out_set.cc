/*
 * Stores distinct numbers in two tiers: a flat hash table until it is full, then a hashed index of
 * prefixes that leads to each prefix's line numbers. Insert and Contains both ask the flat table
 * first and go on to the index only when the number is not there, so a number lives in one tier.
 * Nothing is ever removed, which lets a probe stop at the first free slot.
 */
#include "scan/left_out_set.h"

#include <algorithm>
#include <bit>

namespace dialsift {

size_t LeftOutSet::FirstSlot(uint64_t number) const {
  // Fibonacci hashing as for the prefixes: the top 13 bits (8192 slots).
  static_assert(kFirstSlots == size_t{1} << 13);
  // One higher than the number, so that number 0 differs from a free slot.
  const uint64_t key = number + 1;
  size_t slot = static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> (64 - 13));
  while (first_[slot] != 0 && first_[slot] != key) slot = (slot + 1) & (kFirstSlots - 1);
  return slot;
}

size_t LeftOutSet::Slot(uint64_t prefix) const {
  // Fibonacci hashing: the top bits of the product spread the prefixes.
  const int shift = 64 - std::countr_zero(slots_.size());
  // The shift above needs a non-empty table with a power-of-two size: 1024 slots give 64 - 10 =
  // 54, which leaves a ten-bit slot.
  const uint64_t key = prefix + 1;
  size_t slot = static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> shift);
  while (slots_[slot] != 0 && slots_[slot] >> 32 != key) slot = (slot + 1) & (slots_.size() - 1);
  return slot;
}

int64_t LeftOutSet::Find(uint64_t prefix) const {
  if (slots_.empty()) return -1;
  const uint64_t held = slots_[Slot(prefix)];
  return held == 0 ? -1 : static_cast<int64_t>(held & 0xFFFF'FFFF);
}

void LeftOutSet::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  // Doubling from 1024 keeps the size a power of two, as the shift and the mask in Slot require.
  slots_.assign(old.empty() ? 1024 : 2 * old.size(), 0);
  for (uint64_t held : old) {
    // A slot depends on the table size, so each entry is placed anew; its index into lines_ stays
    // the same.
    if (held != 0) slots_[Slot((held >> 32) - 1)] = held;
  }
}

bool LeftOutSet::Contains(uint64_t number) const {
  if (first_.empty()) return false;
  if (first_[FirstSlot(number)] != 0) return true;
  if (first_count_ < kFirst) return false;  // nothing kept by prefix yet
  const int64_t index = Find(number / kLinesPerPrefix);
  if (index < 0) return false;
  const Lines& lines = lines_[static_cast<size_t>(index)];
  const uint64_t line = number % kLinesPerPrefix;
  if (!lines.bitmap.empty()) return (lines.bitmap[line / 64] >> (line % 64) & 1) != 0;
  return std::binary_search(lines.listed.begin(), lines.listed.end(), static_cast<uint16_t>(line));
}

bool LeftOutSet::Insert(uint64_t number) {
  if (first_.empty()) first_.assign(kFirstSlots, 0);
  if (uint64_t& slot = first_[FirstSlot(number)]; slot != 0) {
    return false;
  } else if (first_count_ < kFirst) {
    slot = number + 1;
    ++first_count_;
    ++size_;
    return true;
  }
  const uint64_t prefix = number / kLinesPerPrefix;
  const uint16_t line = static_cast<uint16_t>(number % kLinesPerPrefix);
  int64_t index = Find(prefix);
  if (index < 0) {
    // Grown before the slot is chosen, since growing moves the entries. With 512 prefixes in 1024
    // slots, 2 * 513 = 1026 is too many and the table doubles.
    if (2 * (lines_.size() + 1) > slots_.size()) Grow();
    index = static_cast<int64_t>(lines_.size());
    lines_.emplace_back();
    slots_[Slot(prefix)] = (prefix + 1) << 32 | static_cast<uint64_t>(index);
  }
  Lines& lines = lines_[static_cast<size_t>(index)];
  if (lines.bitmap.empty()) {
    auto at = std::lower_bound(lines.listed.begin(), lines.listed.end(), line);
    if (at != lines.listed.end() && *at == line) return false;
    if (lines.listed.size() < kMaxListed) {
      if (lines.listed.size() == lines.listed.capacity()) {
        // Grown by doubling, but never past the bitmap's size.
        const size_t offset = static_cast<size_t>(at - lines.listed.begin());
        // Capacities run 4, 8 and so on to 512, then 628 instead of 1024. Reserving moves the
        // storage, so the insert position is rebuilt from its offset.
        lines.listed.reserve(std::min(kMaxListed, std::max<size_t>(4, 2 * lines.listed.size())));
        at = lines.listed.begin() + static_cast<std::ptrdiff_t>(offset);
      }
      lines.listed.insert(at, line);
      ++size_;
      return true;
    }
    // The list would outgrow the bitmap: the bitmap from now on.
    lines.bitmap.assign(kBitmapWords, 0);
    for (uint16_t listed : lines.listed) lines.bitmap[listed / 64] |= uint64_t{1} << (listed % 64);
    lines.listed = {};
  }
  uint64_t& word = lines.bitmap[line / 64];
  const uint64_t bit = uint64_t{1} << (line % 64);
  if ((word & bit) != 0) return false;
  word |= bit;
  ++size_;
  return true;
}

}  // namespace dialsift
