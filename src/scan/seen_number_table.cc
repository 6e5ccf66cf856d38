#include "scan/seen_number_table.h"

#include <cmath>

namespace dialsift {

SeenNumberTable::SeenNumberTable(std::unique_ptr<LocalNumberBits> local)
    : local_(std::move(local)) {
  slots_.fill(kFree);
}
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
    if (local_) local_->StartCounting();
    for (double entry : values_) {
      if (entry >= 0 && entry < 1e10 && entry == std::floor(entry)) {
        const uint64_t number = static_cast<uint64_t>(entry);
        const int64_t bit = LocalBit(number);
        if (bit < 0) {
          left_out_.AddUncounted(number);
        } else {
          local_->Set(static_cast<uint64_t>(bit));
          ++uncounted_bits_;  // the entries are distinct numbers
        }
      }
    }
  }
  return true;
}

bool SeenNumberTable::Settled(uint64_t number) const {
  if (!Full()) return Contains(static_cast<double>(number));
  const int64_t bit = LocalBit(number);
  return bit < 0 ? left_out_.Contains(number) : local_->Test(static_cast<uint64_t>(bit));
}

void SeenNumberTable::NoteLeftOut(uint64_t number) {
  const int64_t bit = LocalBit(number);
  if (bit < 0) {
    left_out_.Insert(number);
  } else {
    local_->Set(static_cast<uint64_t>(bit));
  }
}

uint64_t SeenNumberTable::LeftOut() const {
  const uint64_t bits = local_ && Full() ? local_->Count() - uncounted_bits_ : 0;
  return left_out_.size() + bits;
}

}  // namespace dialsift
