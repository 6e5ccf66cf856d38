#include "scan/seen_number_table.h"

#include <bit>
#include <cmath>

namespace dialsift {
namespace {

// A NaN's bit pattern marks a free slot: NaNs are never stored.
constexpr uint64_t kFree = 0x7FF8'0000'0000'0001;

// The key of a value that can be stored: equal doubles give equal keys.
uint64_t Key(double value) { return value == 0.0 ? 0 : std::bit_cast<uint64_t>(value); }

}  // namespace

SeenNumberTable::SeenNumberTable() { slots_.fill(kFree); }
SeenNumberTable::~SeenNumberTable() = default;

size_t SeenNumberTable::Slot(uint64_t key) const {
  static_assert(kSlots >= 2 * kCapacity && std::has_single_bit(kSlots));
  // Fibonacci hashing: the top bits of the product spread the values.
  constexpr int kShift = 64 - std::countr_zero(kSlots);
  size_t slot = static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> kShift);
  while (slots_[slot] != kFree && slots_[slot] != key) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

bool SeenNumberTable::Contains(double value) const {
  if (std::isnan(value)) return false;
  uint64_t key = Key(value);
  return slots_[Slot(key)] == key;
}

bool SeenNumberTable::Add(double value) {
  if (count_ >= kCapacity) return false;
  values_[count_++] = value;
  if (!std::isnan(value)) {
    uint64_t key = Key(value);
    slots_[Slot(key)] = key;
  }
  return true;
}

void SeenNumberTable::NoteLeftOut(uint64_t number) {
  uint64_t prefix = number / 10000;
  uint64_t line = number % 10000;
  auto it = left_out_seen_.find(prefix);
  if (it == left_out_seen_.end()) {
    if (left_out_seen_.size() >= kMaxPrefixes) {
      ++left_out_;
      return;
    }
    it = left_out_seen_.emplace(prefix, std::vector<uint64_t>(10000 / 64 + 1)).first;
  }
  uint64_t& word = it->second[line / 64];
  uint64_t bit = uint64_t{1} << (line % 64);
  if ((word & bit) == 0) {
    word |= bit;
    ++left_out_;
  }
}

}  // namespace dialsift
