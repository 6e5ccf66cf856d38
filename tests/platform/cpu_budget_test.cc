// The CPUs a run may keep busy, from its affinity, a cgroup CPU quota and an
// address-space limit.
#include "platform/cpu_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dialsift {
namespace {

TEST(CpuBudgetTest, AQuotaGrantsWholeCpusRoundedUp) {
  const struct {
    const char* cpu_max;
    std::optional<size_t> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt}, {"100000 100000\n", 1},     {"150000 100000", 2},
      {"50000 100000\n", 1},          {"800000 100000\n", 8},     {"", std::nullopt},
      {"100000", std::nullopt},       {"x 100000", std::nullopt}, {"-1 100000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CpusOfCpuMax(c.cpu_max), c.cpus) << c.cpu_max;
  EXPECT_EQ(CpusOfCfsQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(CpusOfCfsQuota("250000\n", "100000\n"), 3u);
  EXPECT_EQ(CpusOfCfsQuota("", ""), std::nullopt);
}

TEST(CpuBudgetTest, TheAffinityCountsUnlessAQuotaGrantsFewer) {
  EXPECT_EQ(UsableCpus(15, std::nullopt), 15u);
  EXPECT_EQ(UsableCpus(15, 2), 2u);
  EXPECT_EQ(UsableCpus(2, 8), 2u);
  EXPECT_EQ(UsableCpus(0, std::nullopt), 1u);
  EXPECT_EQ(UsableCpus(4, 0), 1u);
}

TEST(CpuBudgetTest, AnAddressSpaceLimitLeavesRoomForTheWorkersItFits) {
  constexpr uint64_t kMiB = 1 << 20;
  struct Case {
    size_t cpus;
    std::optional<uint64_t> limit;
    size_t expected;
  } cases[] = {
      {15, std::nullopt, 15},  // no limit
      {15, 20 * kMiB, 1},      // near the least a run needs: in turn
      {15, 64 * kMiB - 1, 1},  // just under the room for a run in turn
      {15, 64 * kMiB, 1},      // just that room: no worker fits beside it
      {15, 68 * kMiB, 2},      // one worker's room more
      {15, 96 * kMiB, 9},      //
      {4, 96 * kMiB, 4},       // the CPUs are fewer than would fit
      {15, 64 * 1024 * kMiB, 15}, {0, 8 * kMiB, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CpusWithinAddressSpace(c.cpus, c.limit), c.expected)
        << c.cpus << " CPUs, limit " << (c.limit ? *c.limit : 0);
  }
}

}  // namespace
}  // namespace dialsift
