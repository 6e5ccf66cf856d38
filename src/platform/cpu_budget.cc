/*
 * Turns quota texts and limits into a CPU count without reading the host itself. The two quota
 * parsers share Number and CpusOf and give nullopt both for no quota and for unusable text, which
 * UsableCpus takes as no quota. The last two functions never return less than 1.
 */
#include "platform/cpu_budget.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace dialsift {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// A whole decimal number, possibly negative; nullopt for anything else.
std::optional<int64_t> Number(std::string_view text) {
  text = Trimmed(text);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so 100x is refused by the end check; a
  // value outside int64_t is an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<size_t> CpusOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Adding period - 1 rounds up: 150000 over 100000 gives 249999 / 100000 = 2.
  return static_cast<size_t>((quota + period - 1) / period);
}

}  // namespace

std::optional<size_t> CpusOfCpuMax(std::string_view text) {
  text = Trimmed(text);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota = text.substr(0, space);
  if (quota == "max") return std::nullopt;
  auto q = Number(quota);
  auto p = Number(text.substr(space + 1));
  if (!q || !p) return std::nullopt;
  return CpusOf(*q, *p);
}

std::optional<size_t> CpusOfCfsQuota(std::string_view quota_us, std::string_view period_us) {
  auto q = Number(quota_us);
  auto p = Number(period_us);
  if (!q || !p) return std::nullopt;
  return CpusOf(*q, *p);
}

size_t UsableCpus(size_t affinity_cpus, std::optional<size_t> quota_cpus) {
  size_t cpus = std::max<size_t>(affinity_cpus, 1);
  if (quota_cpus) cpus = std::min(cpus, std::max<size_t>(*quota_cpus, 1));
  return cpus;
}

size_t CpusWithinAddressSpace(size_t cpus, std::optional<uint64_t> limit_bytes) {
  cpus = std::max<size_t>(cpus, 1);
  if (!limit_bytes) return cpus;
  if (*limit_bytes < kAddressSpaceForTurn) return 1;
  // A 72 MiB limit gives 1 + 8 / 4 = 3; the check above keeps the unsigned subtraction from
  // wrapping.
  const uint64_t fit = 1 + (*limit_bytes - kAddressSpaceForTurn) / kAddressSpacePerWorker;
  return fit < cpus ? static_cast<size_t>(fit) : cpus;
}

}  // namespace dialsift
