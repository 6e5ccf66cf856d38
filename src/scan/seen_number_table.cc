#include "scan/seen_number_table.h"

namespace dialsift {

SeenNumberTable::SeenNumberTable() = default;
SeenNumberTable::~SeenNumberTable() = default;

bool SeenNumberTable::Contains(double value) const {
  // A branch-free scan of all entries: the compiler vectorises it, and the
  // answer is the same as stopping at the first equal entry.
  bool found = false;
  for (int16_t i = 0; i < count_; ++i) found |= values_[i] == value;
  return found;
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
