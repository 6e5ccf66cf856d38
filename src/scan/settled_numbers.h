// The numbers the applying thread of the parallel scan has settled (listed,
// or counted as left out), for the workers to drop later lines with them.
//
// The applying thread appends each number once to a log and then publishes
// the log's new length; every worker keeps its own copy of the set and brings
// it up to date from the log once per read buffer. A worker's lookups so read
// only its own memory, never a cache line the applying thread writes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace dialsift {

class ExchangeTable;
class SettledLog;

// One bit for each local number a run can find: the ten digits begin with
// the digits of the area code's first 13 characters (the window starts at
// the area code), digits 4 to 6 are a local exchange, the last four are any.
// So a three-digit area code with 14 exchanges has 140,000 numbers, and the
// full exchange table 10,000,000 (1.25 MB). Once the seen-number table is
// full only the count of the distinct numbers left out remains, which does
// not depend on the order the lines are read in: the parallel scan's workers
// then set the bits of the numbers they find themselves, and the applying
// thread counts the bits once the walk is done.
// Shared by every thread without a lock: a bit is only ever set.
class LocalNumberBits {
 public:
  // None when the numbers allowed are too many for bits (an area code of
  // fewer than three digits with many exchanges).
  static std::unique_ptr<LocalNumberBits> For(std::string_view areacode,
                                              const ExchangeTable& exchanges);

  // The bit of a local number, or -1 for a number that is not one.
  int64_t BitOf(uint64_t number) const {
    const uint64_t first = number / 10'000'000;
    const uint64_t exchange = number / 10'000 % 1000;
    if (first >= 1000) return -1;
    const int32_t first_rank = first_rank_[first];
    const int32_t exchange_rank = exchange_rank_[exchange];
    if (first_rank < 0 || exchange_rank < 0) return -1;
    const uint64_t prefix =
        static_cast<uint64_t>(first_rank) * exchanges_ + static_cast<uint64_t>(exchange_rank);
    return static_cast<int64_t>(prefix * 10'000 + number % 10'000);
  }
  bool Test(uint64_t bit) const {
    return (words_[bit / 64].load(std::memory_order_relaxed) >> (bit % 64) & 1) != 0;
  }
  // Sets the bit; true when it was clear (a set bit is not written again,
  // so that its cache line stays shared).
  bool Set(uint64_t bit) {
    const uint64_t mask = uint64_t{1} << (bit % 64);
    std::atomic<uint64_t>& word = words_[bit / 64];
    if ((word.load(std::memory_order_relaxed) & mask) != 0) return false;
    return (word.fetch_or(mask, std::memory_order_relaxed) & mask) == 0;
  }
  // The bits set.
  uint64_t Count() const;
  // The seen-number table is full: every local number found from now on is
  // counted here (the applying thread alone calls these two).
  void StartCounting() { counting_ = true; }
  bool Counting() const { return counting_; }
  uint64_t Bits() const { return bits_; }

  // At most this many six-digit prefixes (1.25 MB of bits).
  static constexpr uint64_t kMaxPrefixes = 1000;

 private:
  LocalNumberBits() = default;

  int32_t first_rank_[1000];     // per first three digits, its rank or -1
  int32_t exchange_rank_[1000];  // per exchange, its rank or -1
  uint64_t exchanges_ = 0;       // the exchanges ranked
  uint64_t bits_ = 0;
  bool counting_ = false;
  std::unique_ptr<std::atomic<uint64_t>[]> words_;
};

// A worker's copy of the settled numbers (or the applying thread's own).
// Numbers of at most ten digits, in 4-byte slots, so that the table stays in
// the core's cache while the read buffers stream through it: a number's
// hash is a one-to-one mix of its 34 bits, whose top 13 pick its home slot;
// the slot it lands in holds the other 21 and how far it is from home, which
// together give the number back.
// Each set is on cache lines of its own, as a worker's reader is
// (line_reader.h): the worker writes it at every catch-up.
class alignas(128) SettledSet {
 public:
  SettledSet();
  bool Contains(uint64_t number) const {
    const uint64_t hash = Hash(number);
    const size_t home = static_cast<size_t>(hash >> kLowBits);
    for (uint32_t away = 0; away <= kMaxAway; ++away) {
      const uint32_t held = slots_[(home + away) & (kSlots - 1)];
      if (held == Entry(hash, away)) return true;
      if (held == 0) return false;
    }
    return false;
  }
  // False when the number was there already (or finds no room).
  bool Insert(uint64_t number);
  // Takes the numbers published since the last call.
  void CatchUp(const SettledLog& log);

  // At most this many numbers, in twice as many slots (half full at most).
  static constexpr size_t kCapacity = 4096;

 private:
  static constexpr size_t kSlots = 2 * kCapacity;
  static constexpr int kHashBits = 34;  // 10^10 < 2^34
  static constexpr int kLowBits = kHashBits - 13;
  static_assert(size_t{1} << (kHashBits - kLowBits) == kSlots);
  // A slot: a mark that it is taken, then 10 bits for how far it is from
  // the number's home slot, then the hash's low bits; 0 is free. A number
  // farther than that from home is not held (so no lookup is long).
  static constexpr uint32_t kMaxAway = (1u << 10) - 1;
  // Multiplying by an odd number is one-to-one modulo 2^34; the top bits of
  // the product spread the numbers, whose low digits alone would crowd a few
  // slots.
  static uint64_t Hash(uint64_t number) {
    return (number * 0x9E37'79B9'7F4A'7C15) & ((uint64_t{1} << kHashBits) - 1);
  }
  static uint32_t Entry(uint64_t hash, uint32_t away) {
    return 1u << 31 | away << kLowBits |
           static_cast<uint32_t>(hash & ((uint64_t{1} << kLowBits) - 1));
  }

  std::vector<uint32_t> slots_;
  size_t count_ = 0;
  size_t taken_ = 0;  // the log's numbers taken so far
};

// The published numbers: written by the applying thread only, read by every
// worker. Numbers past the capacity are not published (their lines reach the
// applying thread, which drops them itself).
class SettledLog {
 public:
  SettledLog();
  // The applying thread only: publishes a settled number unless it already is.
  void Add(uint64_t number);

 private:
  friend class SettledSet;

  const std::unique_ptr<uint64_t[]> numbers_;  // SettledSet::kCapacity of them
  SettledSet added_;                           // the applying thread's repeat test
  alignas(64) std::atomic<size_t> published_ = 0;
};

// The numbers whose line a worker has kept for the applying thread, each with
// the earliest file (by its place in walk order) that kept one. A line of such
// a number in a later file changes nothing: by the time that file is applied,
// the earlier file's line has settled the number. So the workers of a run
// whose table fills drop the repeats among the files they read at once, not
// only those the applying thread has settled already. Shared by every worker
// without a lock: a slot is written once per number (and again only for an
// earlier file), and read for every local number found.
class ClaimedNumbers {
 public:
  ClaimedNumbers();
  // Notes that the file at order (in walk order) keeps a line of number,
  // unless an earlier file does already. Silently nothing once full.
  void Claim(uint64_t number, uint64_t order);
  // True when a file before order keeps a line of number.
  bool ClaimedBefore(uint64_t number, uint64_t order) const {
    const uint64_t key = number + 1;
    for (size_t slot = Slot(key);; slot = (slot + 1) & (kSlots - 1)) {
      const uint64_t held = slots_[slot].load(std::memory_order_relaxed);
      if (held == 0) return false;
      if (held >> kOrderBits == key) return (held & kOrderMask) < order;
    }
  }

  static constexpr size_t kCapacity = 4096;

 private:
  // A slot holds number + 1 (below 2^34 for ten digits) in its high 35 bits
  // and the order in its low 29.
  static constexpr int kOrderBits = 29;
  static constexpr uint64_t kOrderMask = (uint64_t{1} << kOrderBits) - 1;
  static constexpr size_t kSlots = 2 * kCapacity;  // half full at most
  static size_t Slot(uint64_t key) {
    return static_cast<size_t>((key * 0x9E37'79B9'7F4A'7C15) >> (64 - 13));
  }
  static_assert(size_t{1} << 13 == kSlots);

  const std::unique_ptr<std::atomic<uint64_t>[]> slots_;  // 0 is free
  std::atomic<size_t> count_ = 0;
};

}  // namespace dialsift
