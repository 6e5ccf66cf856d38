// The numbers listed so far in this run, in order of discovery, at most 1000.
// Each is the value of its ten digits held as a double (exact for ten digits).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dialsift {

class SeenNumberTable {
 public:
  static constexpr int16_t kCapacity = 1000;

  SeenNumberTable();
  ~SeenNumberTable();

  // True when the value equals one of the entries (as doubles compare: 0.0
  // equals -0.0, a NaN equals nothing).
  bool Contains(double value) const;
  // Stores a new value; false (nothing stored) when the table is full.
  bool Add(double value);
  // Counts a new local number that did not fit; each distinct number once.
  void NoteLeftOut(uint64_t number);

  int16_t BoardsFound() const { return count_; }
  uint64_t LeftOut() const { return left_out_; }
  double Entry(int16_t index) const { return values_[index]; }

 private:
  // The slot where key is, or where it would go, in the open-addressing set.
  size_t Slot(uint64_t key) const;

  std::array<double, kCapacity> values_{};
  int16_t count_ = 0;
  // The entries again as a set: their bit patterns (-0.0 folded into 0.0, NaN
  // never stored) in a linear-probing table kept at most half full.
  static constexpr size_t kSlots = 2048;
  std::array<uint64_t, kSlots> slots_;
  // Left-out numbers seen, one bitmap of 10000 line numbers per six-digit
  // prefix. Bounded: past kMaxPrefixes further numbers are counted unchecked.
  static constexpr size_t kMaxPrefixes = 4096;
  std::unordered_map<uint64_t, std::vector<uint64_t>> left_out_seen_;
  uint64_t left_out_ = 0;
};

}  // namespace dialsift
