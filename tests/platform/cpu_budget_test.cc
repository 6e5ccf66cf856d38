// The CPUs a run may keep busy, from its affinity and a cgroup CPU quota.
#include "platform/cpu_budget.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dialsift
