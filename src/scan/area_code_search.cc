#include "scan/area_code_search.h"

#include <cstdint>
#include <bit>
#include <cstring>

namespace dialsift {
namespace {

static_assert(std::endian::native == std::endian::little, "lane order assumes little-endian");

// Sixteen bytes as one vector (portable vector extensions of g++ and clang++).
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 Load(const char* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

Bytes16 Splat(char c) {
  Bytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<unsigned char>(c);
  return v;
}

}  // namespace

size_t FindFirstOccurrence(std::string_view haystack, std::string_view needle) {
  const size_t n = needle.size();
  if (n == 0) return 0;
  if (n > haystack.size()) return std::string_view::npos;
  const char* h = haystack.data();
  const size_t last_start = haystack.size() - n;  // the last index a match can start at
  // Positions whose first and last bytes both match are candidates; the
  // bytes between are compared for candidates only, in order.
  const Bytes16 first = Splat(needle[0]);
  const Bytes16 final = Splat(needle[n - 1]);
  size_t i = 0;
  for (; i + 16 <= last_start + 1; i += 16) {
    auto hits = (Load(h + i) == first) & (Load(h + i + n - 1) == final);
    uint64_t lanes[2];
    std::memcpy(lanes, &hits, sizeof lanes);
    for (int half = 0; half < 2; ++half) {
      // A matching lane is 0xFF; lane 0 is the lowest byte (little-endian).
      for (uint64_t bits = lanes[half]; bits != 0;) {
        int lane = __builtin_ctzll(bits) / 8;
        size_t at = i + static_cast<size_t>(half * 8 + lane);
        if (std::memcmp(h + at + 1, needle.data() + 1, n - 1) == 0) return at;
        bits &= ~(uint64_t{0xFF} << (lane * 8));
      }
    }
  }
  for (; i <= last_start; ++i) {
    if (h[i] == needle[0] && std::memcmp(h + i + 1, needle.data() + 1, n - 1) == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace dialsift
