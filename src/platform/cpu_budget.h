// How many CPUs a run may keep busy: the CPUs its affinity allows, fewer when
// a CPU quota (a cgroup's cpu.max, or cpu.cfs_quota_us over cpu.cfs_period_us)
// grants less time than that. The host reads the values; the rules are here.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dialsift {

// The CPUs a quota grants: a cgroup v2 "cpu.max" text ("max 100000", or
// "150000 100000" for one and a half CPUs), rounded up; nullopt when there is
// no quota or the text is not of that form.
std::optional<size_t> CpusOfCpuMax(std::string_view text);
// The same from the cgroup v1 pair (a quota of -1 is none).
std::optional<size_t> CpusOfCfsQuota(std::string_view quota_us, std::string_view period_us);

// The CPUs of the affinity, at most the quota's when one is set; at least 1.
size_t UsableCpus(size_t affinity_cpus, std::optional<size_t> quota_cpus);

}  // namespace dialsift
