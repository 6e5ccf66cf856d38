// The exchange table and the seen-number table give exactly the answers of a
// plain linear scan over their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scan/exchange_table.h"
#include "scan/left_out_set.h"
#include "scan/seen_number_table.h"
#include "scan/settled_numbers.h"

namespace dialsift {
namespace {

bool IsThreeDigits(const std::string& text) {
  return text.size() == 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The exchange test as a scan: some entry equals the exchange, and only three
// digits can be an exchange.
bool LinearIsLocal(const std::vector<std::string>& entries, const std::string& exchange) {
  if (!IsThreeDigits(exchange)) return false;
  return std::find(entries.begin(), entries.end(), exchange) != entries.end();
}

TEST(ExchangeTableTest, AgreesWithALinearScanOverRandomEntries) {
  std::mt19937 random(1993);
  const std::string kBytes = "0123456789 \t-x\xE1";
  auto random_text = [&] {
    std::string text(std::uniform_int_distribution<int>(1, 4)(random), '0');
    for (char& c : text) {
      // Mostly digits, so that many entries are three digits.
      size_t pick = std::uniform_int_distribution<size_t>(0, kBytes.size() + 19)(random);
      c = pick < kBytes.size() ? kBytes[pick] : static_cast<char>('0' + pick % 10);
    }
    return text;
  };
  for (size_t size : {0, 1, 20, 500, 999, 1000}) {
    ExchangeTable table;
    std::vector<std::string> entries;
    while (entries.size() < size) {
      entries.push_back(random_text());
      ASSERT_TRUE(table.Add(entries.back()));
    }
    EXPECT_EQ(table.entries(), entries);  // stored as given, in order, repeats kept
    EXPECT_EQ(table.ExchangeCount(), static_cast<int16_t>(size));
    std::vector<std::string> probes = {"", "5", "55", "5555", "0555", "55 ", "+55"};
    for (int value = 0; value < 1000; ++value) {
      probes.push_back(std::string(1, char('0' + value / 100)) + char('0' + value / 10 % 10) +
                       char('0' + value % 10));
    }
    for (const std::string& entry : entries) probes.push_back(entry);
    for (const std::string& probe : probes) {
      ASSERT_EQ(table.IsLocalExchange(probe), LinearIsLocal(entries, probe))
          << "size " << size << " probe '" << probe << "'";
    }
  }
}

TEST(ExchangeTableTest, EntriesMatchExactlyAndTheTableHoldsAThousand) {
  ExchangeTable table;
  for (const char* entry : {"555", "556", "555 ", "0555", "55", "55\t", "555"}) table.Add(entry);
  // Every entry is kept as given, repeats included, in file order.
  EXPECT_EQ(table.entries(),
            (std::vector<std::string>{"555", "556", "555 ", "0555", "55", "55\t", "555"}));
  EXPECT_TRUE(table.IsLocalExchange("555"));
  EXPECT_TRUE(table.IsLocalExchange("556"));
  EXPECT_FALSE(table.IsLocalExchange("055"));
  EXPECT_FALSE(table.IsLocalExchange("557"));
  EXPECT_FALSE(table.IsLocalExchange("0555"));  // only three digits are an exchange
  EXPECT_EQ(table.ExchangeCount(), 7);
  ExchangeTable full;
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(full.Add("123"));
  EXPECT_FALSE(full.Add("124"));
  EXPECT_FALSE(full.IsLocalExchange("124"));
}

TEST(ExchangeTableTest, AllThousandExchangesFitAndAFurtherEntryDoesNot) {
  ExchangeTable table;
  for (int value = 999; value >= 0; --value) {
    std::string entry = std::to_string(1000 + value).substr(1);
    ASSERT_TRUE(table.Add(entry)) << entry;
  }
  EXPECT_FALSE(table.Add("555"));
  EXPECT_EQ(table.ExchangeCount(), 1000);
  EXPECT_EQ(table.entries().front(), "999");
  EXPECT_EQ(table.entries().back(), "000");
  EXPECT_TRUE(table.IsLocalExchange("000"));
  EXPECT_TRUE(table.IsLocalExchange("999"));
}

// The seen-number test as a scan of the entries with ==.
bool LinearContains(const std::vector<double>& entries, double value) {
  for (double entry : entries) {
    if (entry == value) return true;
  }
  return false;
}

TEST(SeenNumberTableTest, AgreesWithALinearScanUpToAFullTableAndBeyond) {
  std::mt19937_64 random(303);
  // Ten-digit numbers from a few prefixes, so that values repeat and collide
  // in the table; a few special doubles besides.
  std::vector<double> candidates = {0.0, -0.0, 1.0, 9999999999.0,
                                    std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 3000; ++i) {
    uint64_t prefix = 303555 + random() % 8;
    candidates.push_back(static_cast<double>(prefix * 10000 + random() % 10000));
  }
  SeenNumberTable table;
  std::vector<double> entries;
  std::vector<double> probes = candidates;
  for (int i = 0; i < 200; ++i) probes.push_back(static_cast<double>(random() % 10000000000));
  for (size_t i = 0; i < candidates.size(); ++i) {
    double value = candidates[i];
    bool contained = LinearContains(entries, value);
    ASSERT_EQ(table.Contains(value), contained) << value;
    if (contained) continue;
    bool room = entries.size() < static_cast<size_t>(SeenNumberTable::kCapacity);
    ASSERT_EQ(table.Add(value), room) << value;
    if (!room) continue;
    entries.push_back(value);
    if (entries.size() == 1 || entries.size() == 100 || entries.size() == 999 ||
        entries.size() == 1000) {
      for (double probe : probes) {
        ASSERT_EQ(table.Contains(probe), LinearContains(entries, probe)) << probe;
      }
    }
  }
  ASSERT_EQ(table.BoardsFound(), 1000);
  // The entries as added, in order, bit for bit (-0.0 and the NaN included).
  for (int16_t i = 0; i < table.BoardsFound(); ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(table.Entry(i)), std::bit_cast<uint64_t>(entries[i])) << i;
  }
  // Full: every number of ten digits found from now on is counted as left
  // out once, unless it equals an entry (0 equals the entry -0.0 too).
  EXPECT_TRUE(table.Full());
  std::set<uint64_t> left_out;
  auto settled = [&](uint64_t number) {
    return left_out.count(number) == 1 || LinearContains(entries, static_cast<double>(number));
  };
  std::vector<uint64_t> numbers = {0, 1, 2, 9999999999};
  for (double value : probes) {
    if (value >= 0 && value < 1e10) numbers.push_back(static_cast<uint64_t>(value));
  }
  for (uint64_t number : numbers) {
    ASSERT_EQ(table.Settled(number), settled(number)) << number;
    table.NoteLeftOut(number);
    if (!LinearContains(entries, static_cast<double>(number))) left_out.insert(number);
    ASSERT_TRUE(table.Settled(number)) << number;
  }
  EXPECT_EQ(table.LeftOut(), left_out.size());
  for (int i = 0; i < 2000; ++i) {
    const uint64_t probe = random() % 10000000000;
    ASSERT_EQ(table.Settled(probe), settled(probe)) << probe;
  }
}

TEST(LeftOutSetTest, HoldsEachDistinctNumberOnceAsASetDoes) {
  // Phases of numbers against std::set: many in a few prefixes (past the
  // flat table's first 4,096 their lists become bitmaps), then spread over
  // many prefixes (the index grows past thousands), then the first ones
  // again; every number is probed before and after it is added.
  std::mt19937_64 random(1000);
  LeftOutSet set;
  std::set<uint64_t> reference;
  auto add = [&](uint64_t number) {
    ASSERT_EQ(set.Contains(number), reference.count(number) == 1) << number;
    ASSERT_EQ(set.Insert(number), reference.insert(number).second) << number;
    ASSERT_TRUE(set.Contains(number)) << number;
  };
  for (int i = 0; i < 40000; ++i) add((303555 + random() % 3) * 10000 + random() % 3000);
  for (int i = 0; i < 30000; ++i) add(random() % 10000000000);
  for (uint64_t line : {0, 1, 9998, 9999}) add(9999999999 - 9999 + line);
  for (int i = 0; i < 2000; ++i) add((303555 + random() % 3) * 10000 + random() % 10000);
  EXPECT_EQ(set.size(), reference.size());
  for (int i = 0; i < 20000; ++i) {
    const uint64_t probe = random() % 10000000000;
    ASSERT_EQ(set.Contains(probe), reference.count(probe) == 1) << probe;
  }
}

TEST(SeenNumberTableTest, ANumberIsSettledOnceLaterLinesWithItCanChangeNothing) {
  ExchangeTable exchanges;
  exchanges.Add("555");
  exchanges.Add("556");
  // The numbers left out in a set, and (local ones) in the run's bits.
  for (bool bits : {false, true}) {
    SCOPED_TRACE(bits ? "bits" : "set");
    SeenNumberTable table(bits ? LocalNumberBits::For("303", exchanges) : nullptr);
    ASSERT_EQ(table.local_numbers() != nullptr, bits);
    EXPECT_FALSE(table.Settled(3035550000));
    for (uint64_t i = 0; i < 1000; ++i) {
      ASSERT_TRUE(table.Add(static_cast<double>(3035550000 + i)));
    }
    EXPECT_TRUE(table.Settled(3035550999));   // an entry
    EXPECT_FALSE(table.Settled(3035551000));  // new: it would be counted
    table.NoteLeftOut(3035551000);
    table.NoteLeftOut(3035551000);
    table.NoteLeftOut(3035550999);           // an entry: nothing to count
    EXPECT_TRUE(table.Settled(3035551000));  // counted once already
    EXPECT_FALSE(table.Settled(3035551001));
    EXPECT_FALSE(table.Settled(3035561000));  // another prefix
    EXPECT_EQ(table.LeftOut(), 1u);
    // Not a local number: in the set, with bits too.
    EXPECT_FALSE(table.Settled(4045551000));
    table.NoteLeftOut(4045551000);
    EXPECT_TRUE(table.Settled(4045551000));
    EXPECT_EQ(table.LeftOut(), 2u);
  }
}

// One bit for each local number, none for a number the area code or the
// exchanges rule out; no bits at all when the numbers allowed are too many.
TEST(LocalNumberBitsTest, OneBitForEachLocalNumberWhileTheyAreFew) {
  ExchangeTable exchanges;
  exchanges.Add("555");
  exchanges.Add("556");
  const std::unique_ptr<LocalNumberBits> bits = LocalNumberBits::For("303", exchanges);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->Bits(), 20'000u);
  std::set<int64_t> taken;
  for (uint64_t number : {uint64_t{3035550000}, uint64_t{3035559999}, uint64_t{3035560000},
                          uint64_t{3035569999}, uint64_t{3035561234}}) {
    const int64_t bit = bits->BitOf(number);
    ASSERT_GE(bit, 0) << number;
    ASSERT_LT(static_cast<uint64_t>(bit), bits->Bits()) << number;
    EXPECT_TRUE(taken.insert(bit).second) << number;
  }
  for (uint64_t number :
       {uint64_t{3045550000}, uint64_t{3035570000}, uint64_t{5550000}, uint64_t{9999999999}}) {
    EXPECT_EQ(bits->BitOf(number), -1) << number;
  }
  const auto bit = static_cast<uint64_t>(bits->BitOf(3035561234));
  EXPECT_FALSE(bits->Test(bit));
  EXPECT_TRUE(bits->Set(bit));
  EXPECT_FALSE(bits->Set(bit));
  EXPECT_TRUE(bits->Test(bit));
  EXPECT_EQ(bits->Count(), 1u);

  ExchangeTable all;
  for (int value = 0; value < 1000; ++value) all.Add(std::to_string(1000 + value).substr(1));
  ASSERT_NE(LocalNumberBits::For("303", all), nullptr);
  EXPECT_EQ(LocalNumberBits::For("303", all)->Bits(), 10'000'000u);
  EXPECT_EQ(LocalNumberBits::For("0", all), nullptr);  // 100 first digits with each exchange
}

// A worker's copy holds what the applying thread published, each number once,
// up to the capacity; numbers past it are neither published nor held.
TEST(SettledNumbersTest, AWorkersCopyHoldsWhatWasPublished) {
  std::mt19937_64 random(4096);
  std::vector<uint64_t> added;
  for (size_t i = 0; i < SettledSet::kCapacity + 500; ++i) {
    // Repeats, zero and the largest ten-digit number among them, and a run
    // of close numbers, as a list's are.
    const uint64_t fresh = i < 2000 ? 3035550000 + 3 * i : random() % 10000000000;
    added.push_back(i % 7 == 0 && i > 0 ? added[i / 2] : fresh);
  }
  added[1] = 0;
  added[2] = 9999999999;
  SettledLog log;
  SettledSet copy;
  std::set<uint64_t> published;
  // The applying thread publishes while the worker catches up.
  std::thread applying([&] {
    for (uint64_t number : added) log.Add(number);
  });
  for (int i = 0; i < 1000; ++i) copy.CatchUp(log);
  applying.join();
  copy.CatchUp(log);
  for (uint64_t number : added) {
    if (published.size() < SettledSet::kCapacity) published.insert(number);
  }
  for (uint64_t number : added) {
    EXPECT_EQ(copy.Contains(number), published.count(number) == 1) << number;
  }
  for (int i = 0; i < 10000; ++i) {
    for (const uint64_t probe : {random() % 10000000000, 3035550000 + random() % 8000}) {
      ASSERT_EQ(copy.Contains(probe), published.count(probe) == 1) << probe;
    }
  }
}

// Claims made from several threads at once, in any order, give for each
// number the earliest file that claimed it; past the capacity a number may go
// unclaimed, but no claim is ever earlier than the earliest made.
TEST(SettledNumbersTest, ClaimsGiveTheEarliestFileThatClaimed) {
  for (const size_t distinct : {size_t{3000}, ClaimedNumbers::kCapacity + 2000}) {
    std::mt19937_64 random(distinct);
    std::vector<uint64_t> numbers(distinct);
    for (uint64_t& number : numbers) number = random() % 10000000000;
    numbers[0] = 0;
    numbers[1] = 9999999999;
    // Each thread claims every number at its own orders, in its own order.
    constexpr int kThreads = 4;
    std::vector<std::vector<std::pair<uint64_t, uint64_t>>> claims(kThreads);
    std::map<uint64_t, uint64_t> earliest;
    for (int t = 0; t < kThreads; ++t) {
      for (size_t i = 0; i < numbers.size(); ++i) {
        const uint64_t order = random() % 1000 + (i % 3 == 0 ? (uint64_t{1} << 29) - 1000 : 0);
        claims[t].emplace_back(numbers[(i * (2 * t + 1)) % numbers.size()], order);
      }
      for (const auto& [number, order] : claims[t]) {
        auto [at, added] = earliest.emplace(number, order);
        if (!added) at->second = std::min(at->second, order);
      }
    }
    ClaimedNumbers claimed;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (const auto& [number, order] : claims[t]) claimed.Claim(number, order);
      });
    }
    for (std::thread& thread : threads) thread.join();
    size_t held = 0;
    for (const auto& [number, order] : earliest) {
      EXPECT_FALSE(claimed.ClaimedBefore(number, order)) << number;
      const bool found = claimed.ClaimedBefore(number, order + 1);
      held += found;
      if (distinct <= ClaimedNumbers::kCapacity) {
        EXPECT_TRUE(found) << number;
      }
    }
    EXPECT_GE(held, std::min(distinct, ClaimedNumbers::kCapacity));
    for (int i = 0; i < 10000; ++i) {
      const uint64_t probe = random() % 10000000000;
      if (earliest.count(probe) == 0) {
        ASSERT_FALSE(claimed.ClaimedBefore(probe, ~uint64_t{0}));
      }
    }
  }
  // An order past what a slot holds is not claimed.
  ClaimedNumbers claimed;
  claimed.Claim(42, uint64_t{1} << 29);
  EXPECT_FALSE(claimed.ClaimedBefore(42, ~uint64_t{0}));
}

}  // namespace
}  // namespace dialsift
