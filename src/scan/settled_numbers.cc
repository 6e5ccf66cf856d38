#include "scan/settled_numbers.h"

#include <algorithm>
#include <bit>
#include <string>

#include "scan/exchange_table.h"

namespace dialsift {

std::unique_ptr<LocalNumberBits> LocalNumberBits::For(std::string_view areacode,
                                                      const ExchangeTable& exchanges) {
  // The digits the window begins with: those of the area code, as far as
  // the 13 characters of the window reach.
  std::string digits;
  for (char c : areacode.substr(0, 13)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.size() > 10) return nullptr;  // no number can be found
  // Whether value, of `count` digits from digit `from` of the ten on, agrees
  // with the area code's digits there.
  auto agrees = [&](int value, size_t from, size_t count) {
    for (size_t i = count; i-- > 0;) {
      const size_t at = from + i;
      if (at < digits.size() && digits[at] - '0' != value % 10) return false;
      value /= 10;
    }
    return true;
  };
  std::unique_ptr<LocalNumberBits> bits(new LocalNumberBits());
  int32_t firsts = 0;
  for (int first = 0; first < 1000; ++first) {
    bits->first_rank_[first] = agrees(first, 0, 3) ? firsts++ : -1;
  }
  int32_t locals = 0;
  for (int exchange = 0; exchange < 1000; ++exchange) {
    const bool local = exchanges.IsLocalExchange(exchange) && agrees(exchange, 3, 3);
    bits->exchange_rank_[exchange] = local ? locals++ : -1;
  }
  const uint64_t prefixes = static_cast<uint64_t>(firsts) * static_cast<uint64_t>(locals);
  if (prefixes > kMaxPrefixes) return nullptr;
  bits->exchanges_ = static_cast<uint64_t>(locals);
  bits->bits_ = prefixes * 10'000;
  const size_t words = std::max<size_t>(static_cast<size_t>((bits->bits_ + 63) / 64), 1);
  bits->words_.reset(new std::atomic<uint64_t>[words]);
  for (size_t i = 0; i < words; ++i) {
    bits->words_[i].store(0, std::memory_order_relaxed);
  }
  return bits;
}

uint64_t LocalNumberBits::Count() const {
  uint64_t count = 0;
  for (size_t i = 0; i < (bits_ + 63) / 64; ++i) {
    count += static_cast<uint64_t>(std::popcount(words_[i].load(std::memory_order_relaxed)));
  }
  return count;
}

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
