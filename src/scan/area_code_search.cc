#include "scan/area_code_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/text_rules.h"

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

constexpr size_t kNone = std::string_view::npos;

}  // namespace

TextSearch::TextSearch(std::string_view text, bool fold_case) : text_(text), fold_(text.size(), 0) {
  for (size_t i = 0; i < text_.size(); ++i) {
    if (fold_case && IsAsciiLetter(text_[i])) {
      fold_[i] = 0x20;
      text_[i] = static_cast<char>(text_[i] | 0x20);
      folds_ = true;
    }
  }
}

bool TextSearch::MatchesAt(const char* at) const {
  if (!folds_) return std::memcmp(at, text_.data(), text_.size()) == 0;
  for (size_t i = 0; i < text_.size(); ++i) {
    if ((at[i] | fold_[i]) != text_[i]) return false;
  }
  return true;
}

size_t TextSearch::FirstMatch(const char* at, const uint64_t* lanes, size_t words) const {
  for (size_t word = 0; word < words; ++word) {
    for (uint64_t bits = lanes[word]; bits != 0;) {
      const size_t lane = static_cast<size_t>(__builtin_ctzll(bits) / 8);
      const size_t offset = word * 8 + lane;
      if (text_.size() <= 3 || MatchesAt(at + offset)) return offset;
      bits &= ~(uint64_t{0xFF} << (lane * 8));
    }
  }
  return kNone;
}

size_t TextSearch::Find(std::string_view haystack, size_t from) const {
  const size_t n = text_.size();
  if (n == 0) return from < haystack.size() ? from : kNone;
  if (from > haystack.size() || n > haystack.size() - from) return kNone;
  const char* h = haystack.data();
  const size_t last_start = haystack.size() - n;  // the last index a match can start at
  // Positions whose first, second and last bytes match are candidates (for a
  // text of up to three bytes, matches); a longer text is compared for
  // candidates only, in order.
  const size_t second = n > 1 ? 1 : 0;
  const Bytes16 first = Splat(text_[0]), fold_first = Splat(fold_[0]);
  const Bytes16 next = Splat(text_[second]), fold_next = Splat(fold_[second]);
  const Bytes16 final = Splat(text_[n - 1]), fold_final = Splat(fold_[n - 1]);
  // The candidates among the 16 positions from at: a 0xFF byte each, lane 0
  // the lowest (little-endian).
  auto candidates = [&](size_t at) {
    return ((Load(h + at) | fold_first) == first) & ((Load(h + at + second) | fold_next) == next) &
           ((Load(h + at + n - 1) | fold_final) == final);
  };
  size_t i = from;
  uint64_t lanes[4];
  // 32 positions a step; the 16-position step takes what is left.
  for (; i + 32 <= last_start + 1; i += 32) {
    const auto low = candidates(i);
    const auto high = candidates(i + 16);
    const auto any = low | high;
    std::memcpy(lanes, &any, 16);
    if ((lanes[0] | lanes[1]) == 0) continue;
    std::memcpy(lanes, &low, 16);
    std::memcpy(lanes + 2, &high, 16);
    if (size_t at = FirstMatch(h + i, lanes, 4); at != kNone) return i + at;
  }
  for (; i + 16 <= last_start + 1; i += 16) {
    const auto hits = candidates(i);
    std::memcpy(lanes, &hits, 16);
    if (size_t at = FirstMatch(h + i, lanes, 2); at != kNone) return i + at;
  }
  for (; i <= last_start; ++i) {
    if (MatchesAt(h + i)) return i;
  }
  return kNone;
}

}  // namespace dialsift
