/*
 * Keeps discovery order in values_ and membership in slots_, both filled by Add, with left_out_
 * consulted only once the list is full.
 */
#include "scan/seen_number_table.h"

#include <cmath>

namespace dialsift {

SeenNumberTable::SeenNumberTable() { slots_.fill(kFree); }
SeenNumberTable::~SeenNumberTable() = default;

bool SeenNumberTable::Add(double value) {
  if (count_ >= kCapacity) return false;
  values_[count_++] = value;
  // A NaN is listed but gets no slot: its bits could equal kFree.
  if (!std::isnan(value)) {
    uint64_t key = Key(value);
    slots_[Slot(key)] = key;
  }
  return true;
}

bool SeenNumberTable::Settled(uint64_t number) const {
  if (Contains(static_cast<double>(number))) return true;
  return count_ >= kCapacity && left_out_.Contains(number);
}

void SeenNumberTable::NoteLeftOut(uint64_t number) { left_out_.Insert(number); }

}  // namespace dialsift
