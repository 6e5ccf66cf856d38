/*
 * An open-addressed set, and an append-only log whose published length lets each worker's CatchUp
 * copy finished entries without a lock.
 */
#include "scan/settled_numbers.h"

namespace dialsift {

SettledSet::SettledSet() : slots_(kSlots, 0) {}

bool SettledSet::Insert(uint64_t number) {
  const uint64_t key = number + 1;
  size_t slot = Slot(key);
  for (; slots_[slot] != 0; slot = (slot + 1) & (kSlots - 1)) {
    if (slots_[slot] == key) return false;
  }
  if (count_ >= kCapacity) return false;  // full: kept at most half full
  slots_[slot] = key;
  ++count_;
  return true;
}

void SettledSet::CatchUp(const SettledLog& log) {
  // Pairs with the release store in Add, so every entry below this length is fully written.
  const size_t published = log.published_.load(std::memory_order_acquire);
  for (; taken_ < published; ++taken_) Insert(log.numbers_[taken_]);
}

SettledLog::SettledLog() : numbers_(new uint64_t[SettledSet::kCapacity]) {}

void SettledLog::Add(uint64_t number) {
  const size_t count = published_.load(std::memory_order_relaxed);
  // Capacity is tested first, so a number that cannot be published is not marked as added.
  if (count >= SettledSet::kCapacity || !added_.Insert(number)) return;
  numbers_[count] = number;
  published_.store(count + 1, std::memory_order_release);
}

}  // namespace dialsift
