// How many CPUs a run may keep busy: the CPUs its affinity allows, fewer when
// a CPU quota (a cgroup's cpu.max, or cpu.cfs_quota_us over cpu.cfs_period_us)
// grants less time than that, and fewer again when a limit on the process's
// address space leaves too little room for the workers' stacks and buffers.
// The host reads the values; the rules are here.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The CPUs that fit an address-space limit (ulimit -v) in bytes: under
// kAddressSpaceForTurn the files are read in turn (one CPU), since near the
// least a run needs workers would take the memory the walk's own thread then
// lacks; above it one CPU for each kAddressSpacePerWorker more. No limit: cpus.
inline constexpr uint64_t kAddressSpaceForTurn = 64ull << 20;
inline constexpr uint64_t kAddressSpacePerWorker = 4ull << 20;
size_t CpusWithinAddressSpace(size_t cpus, std::optional<uint64_t> limit_bytes);

}  // namespace dialsift
