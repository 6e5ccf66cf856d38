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
  if (count_ == kCapacity) {
    // Full: the entries a number of ten digits can equal join the numbers
    // left out, uncounted.
    for (double entry : values_) {
      if (entry >= 0 && entry < 1e10 && entry == std::floor(entry)) {
        left_out_.AddUncounted(static_cast<uint64_t>(entry));
      }
    }
  }
  return true;
}

bool SeenNumberTable::Settled(uint64_t number) const {
  if (Full()) return left_out_.Contains(number);
  return Contains(static_cast<double>(number));
}

void SeenNumberTable::NoteLeftOut(uint64_t number) { left_out_.Insert(number); }

}  // namespace dialsift
