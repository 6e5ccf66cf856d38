#include "scan/settled_numbers.h"

namespace dialsift {

SettledSet::SettledSet() : slots_(kSlots, 0) {}

bool SettledSet::Insert(uint64_t number) {
  const uint64_t hash = Hash(number);
  const size_t home = static_cast<size_t>(hash >> kLowBits);
  for (uint32_t away = 0; away <= kMaxAway; ++away) {
    uint32_t& slot = slots_[(home + away) & (kSlots - 1)];
    if (slot == Entry(hash, away)) return false;
    if (slot != 0) continue;
    if (count_ >= kCapacity) return false;  // full: kept at most half full
    slot = Entry(hash, away);
    ++count_;
    return true;
  }
  return false;
}

void SettledSet::CatchUp(const SettledLog& log) {
  const size_t published = log.published_.load(std::memory_order_acquire);
  for (; taken_ < published; ++taken_) Insert(log.numbers_[taken_]);
}

SettledLog::SettledLog() : numbers_(new uint64_t[SettledSet::kCapacity]) {}

void SettledLog::Add(uint64_t number) {
  const size_t count = published_.load(std::memory_order_relaxed);
  if (count >= SettledSet::kCapacity || !added_.Insert(number)) return;
  numbers_[count] = number;
  published_.store(count + 1, std::memory_order_release);
}

ClaimedNumbers::ClaimedNumbers() : slots_(new std::atomic<uint64_t>[kSlots]) {
  for (size_t slot = 0; slot < kSlots; ++slot) slots_[slot].store(0, std::memory_order_relaxed);
}

void ClaimedNumbers::Claim(uint64_t number, uint64_t order) {
  // Relaxed is enough: a claim seen only lets a later file drop a line, and
  // what makes that right is the applying thread's order, not this memory.
  if (order > kOrderMask) return;
  const uint64_t key = number + 1;
  const uint64_t claim = key << kOrderBits | order;
  for (size_t slot = Slot(key);; slot = (slot + 1) & (kSlots - 1)) {
    uint64_t held = slots_[slot].load(std::memory_order_relaxed);
    for (;;) {
      if (held == 0) {
        // Several workers may pass this test at once: a few over the capacity
        // at most, in a table twice its size.
        if (count_.load(std::memory_order_relaxed) >= kCapacity) return;
        if (slots_[slot].compare_exchange_weak(held, claim, std::memory_order_relaxed)) {
          count_.fetch_add(1, std::memory_order_relaxed);
          return;
        }
      } else if (held >> kOrderBits != key) {
        break;  // another number's slot: on to the next
      } else if ((held & kOrderMask) <= order) {
        return;
      } else if (slots_[slot].compare_exchange_weak(held, claim, std::memory_order_relaxed)) {
        return;
      }
    }
  }
}

}  // namespace dialsift
