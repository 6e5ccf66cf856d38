// The numbers listed so far in this run, in order of discovery, at most 1000.
// Each is the value of its ten digits held as a double (exact for ten digits).
// The local numbers found once it is full are counted as left out: in the
// run's LocalNumberBits when it has them (shared with the parallel scan's
// workers, which then set the bits of the numbers they find themselves), in a
// LeftOutSet otherwise; either holds the entries too from then on
// (uncounted), so that a number found again costs one lookup.
// Only the thread that applies the scan's results uses the table; the
// parallel scan's workers never see it (they drop the lines of settled
// numbers through a copy of their own, settled_numbers.h).
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bit_cast.h"
#include "scan/left_out_set.h"
#include "scan/settled_numbers.h"

namespace dialsift {

class SeenNumberTable {
 public:
  static constexpr int16_t kCapacity = 1000;

  // local: the bits the numbers left out are counted in (none: a LeftOutSet).
  explicit SeenNumberTable(std::unique_ptr<LocalNumberBits> local = nullptr);
  ~SeenNumberTable();
  SeenNumberTable(SeenNumberTable&&) = default;
  SeenNumberTable& operator=(SeenNumberTable&&) = default;

  // True when the value equals one of the entries (as doubles compare: 0.0
  // equals -0.0, a NaN equals nothing).
  bool Contains(double value) const {
    if (std::isnan(value)) return false;
    uint64_t key = Key(value);
    return slots_[Slot(key)] == key;
  }
  // Stores a new value; false (nothing stored) when the table is full.
  bool Add(double value);
  bool Full() const { return count_ >= kCapacity; }
  // With the table full: counts a local number that is not an entry, each
  // distinct one once (an entry counts nothing).
  void NoteLeftOut(uint64_t number);
  // True when a later line with this number can change nothing: the number
  // is an entry, or the table is full and the number has been counted as
  // left out.
  bool Settled(uint64_t number) const;

  int16_t BoardsFound() const { return count_; }
  // Counts the bits too: call once a whole walk is done (after a stop the
  // parallel scan's workers may have counted numbers of files past it).
  uint64_t LeftOut() const;
  // The bits the workers may set once the table is full, or none.
  LocalNumberBits* local_numbers() const { return local_.get(); }
  double Entry(int16_t index) const { return values_[index]; }

 private:
  // The entries again as a set: their bit patterns (-0.0 folded into 0.0, NaN
  // never stored) in a linear-probing table kept at most a quarter full, so
  // that a lookup mostly reads one slot. A NaN's pattern marks a free slot.
  static constexpr size_t kSlots = 4096;
  static constexpr uint64_t kFree = 0x7FF8'0000'0000'0001;
  static_assert(kSlots >= 4 * kCapacity && std::has_single_bit(kSlots));

  // The key of a value that can be stored: equal doubles give equal keys.
  static uint64_t Key(double value) { return value == 0.0 ? 0 : BitCast<uint64_t>(value); }
  // The bit of a local number in local_, or -1 (none, or not a local number).
  int64_t LocalBit(uint64_t number) const { return local_ ? local_->BitOf(number) : -1; }
  // The slot where key is, or where it would go.
  size_t Slot(uint64_t key) const {
    // Fibonacci hashing: the top bits of the product spread the values.
    constexpr int kShift = 64 - std::countr_zero(kSlots);
    size_t slot = static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> kShift);
    while (slots_[slot] != kFree && slots_[slot] != key) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }

  std::array<double, kCapacity> values_{};
  int16_t count_ = 0;
  std::array<uint64_t, kSlots> slots_;
  LeftOutSet left_out_;
  std::unique_ptr<LocalNumberBits> local_;
  uint64_t uncounted_bits_ = 0;  // the entries' bits
};

}  // namespace dialsift
