#include "scan/seen_number_table.h"

#include <cstring>
#include <limits>

namespace dialsift {
namespace {

typedef double Doubles2 __attribute__((vector_size(16)));

}  // namespace

// Unused entries hold NaN, which equals no value, so the scan may run over
// whole pairs past the count.
SeenNumberTable::SeenNumberTable() { values_.fill(std::numeric_limits<double>::quiet_NaN()); }
SeenNumberTable::~SeenNumberTable() = default;

bool SeenNumberTable::Contains(double value) const {
  // A branch-free scan of every entry, two at a time: the same answer as
  // stopping at the first equal entry, without a branch per entry.
  static_assert(kCapacity % 4 == 0);
  const Doubles2 wanted = {value, value};
  auto equal_a = wanted != wanted;  // all lanes false
  auto equal_b = equal_a;
  const double* v = values_.data();
  for (int i = 0; i < count_; i += 4) {
    Doubles2 a, b;
    std::memcpy(&a, v + i, sizeof a);
    std::memcpy(&b, v + i + 2, sizeof b);
    equal_a |= a == wanted;
    equal_b |= b == wanted;
  }
  auto any = equal_a | equal_b;
  return (any[0] | any[1]) != 0;
}

bool SeenNumberTable::Add(double value) {
  if (count_ >= kCapacity) return false;
  values_[count_++] = value;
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
