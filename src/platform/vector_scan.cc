#include "platform/vector_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The AVX2 form is built for x86-64 hosts other than Windows: there the
// compiler cannot align the stack for spilled 32-byte vectors.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define DIALSIFT_VECTOR_AVX2 1
#include <immintrin.h>
#endif

namespace dialsift {

BytePattern::BytePattern(std::string_view text, std::string_view fold_bits) : size(text.size()) {
  if (text.empty()) return;
  const size_t at[3] = {0, text.size() > 1 ? size_t{1} : size_t{0}, text.size() - 1};
  for (int k = 0; k < 3; ++k) {
    offset[k] = static_cast<uint8_t>(at[k]);
    fold[k] = at[k] < fold_bits.size() ? fold_bits[at[k]] : '\0';
    byte[k] = static_cast<char>(text[at[k]] | fold[k]);
  }
}

namespace {

bool MatchesAt(const char* at, const BytePattern& p) {
  for (int k = 0; k < 3; ++k) {
    if (static_cast<char>(at[p.offset[k]] | p.fold[k]) != p.byte[k]) return false;
  }
  return true;
}

// One start at a time: the end of the data, where a whole vector of starts
// does not fit.
size_t FindPatternTail(const char* data, size_t size, size_t i, const BytePattern& a,
                       const BytePattern* b) {
  for (; i < size; ++i) {
    if (a.size <= size - i && MatchesAt(data + i, a)) return i;
    if (b != nullptr && b->size <= size - i && MatchesAt(data + i, *b)) return i;
  }
  return size;
}

// The bytes a start needs: the longer pattern's length.
size_t Reach(const BytePattern& a, const BytePattern* b) {
  return std::max(a.size, b != nullptr ? b->size : size_t{0});
}

// The portable form: the compiler's 16-byte vectors (SSE2 on x86-64, NEON on
// ARM, plain words elsewhere).
static_assert(std::endian::native == std::endian::little, "lane order assumes little-endian");
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 Load16(const char* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

Bytes16 Splat16(char c) {
  Bytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<unsigned char>(c);
  return v;
}

// The first lane of a comparison result that is set (0xFF), or 16.
size_t FirstLane16(Bytes16 hits) {
  uint64_t lanes[2];
  std::memcpy(lanes, &hits, sizeof lanes);
  if (lanes[0] != 0) return static_cast<size_t>(std::countr_zero(lanes[0]) / 8);
  if (lanes[1] != 0) return 8 + static_cast<size_t>(std::countr_zero(lanes[1]) / 8);
  return 16;
}

struct Probes16 {
  explicit Probes16(const BytePattern& p) : offset{p.offset[1], p.offset[2]} {
    for (int k = 0; k < 3; ++k) {
      byte[k] = Splat16(p.byte[k]);
      fold[k] = Splat16(p.fold[k]);
    }
  }
  Bytes16 Hits(const char* at) const {
    return ((Load16(at) | fold[0]) == byte[0]) & ((Load16(at + offset[0]) | fold[1]) == byte[1]) &
           ((Load16(at + offset[1]) | fold[2]) == byte[2]);
  }
  size_t offset[2];
  Bytes16 byte[3];
  Bytes16 fold[3];
};

size_t FindPatternPortable(const char* data, size_t size, size_t from, const BytePattern& a,
                           const BytePattern* b) {
  if (from >= size) return size;
  size_t i = from;
  const size_t reach = Reach(a, b);
  if (size - from >= reach + 15) {
    const size_t last = size - reach - 15;  // the last step's first start
    const Probes16 pa(a);
    if (b == nullptr) {
      for (; i <= last; i += 16) {
        if (size_t lane = FirstLane16(pa.Hits(data + i)); lane < 16) return i + lane;
      }
    } else {
      const Probes16 pb(*b);
      for (; i <= last; i += 16) {
        const Bytes16 hits = pa.Hits(data + i) | pb.Hits(data + i);
        if (size_t lane = FirstLane16(hits); lane < 16) return i + lane;
      }
    }
  }
  return FindPatternTail(data, size, i, a, b);
}

size_t FindEitherPortable(const char* data, size_t size, char a, char b) {
  const Bytes16 va = Splat16(a), vb = Splat16(b);
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const Bytes16 v = Load16(data + i);
    if (size_t lane = FirstLane16((v == va) | (v == vb)); lane < 16) return i + lane;
  }
  for (; i < size; ++i) {
    if (data[i] == a || data[i] == b) return i;
  }
  return size;
}

constexpr VectorScan kPortable{"portable", FindPatternPortable, FindEitherPortable};

#ifdef DIALSIFT_VECTOR_AVX2

#define DIALSIFT_AVX2 __attribute__((target("avx2")))

DIALSIFT_AVX2 inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The three probes of a pattern over 32 starts: a 0xFF lane per match.
// kFold: some byte has fold bits (without, the OR is left out).
template <bool kFold>
struct Probes32 {
  DIALSIFT_AVX2 explicit Probes32(const BytePattern& p) : offset{p.offset[1], p.offset[2]} {
    for (int k = 0; k < 3; ++k) {
      byte[k] = _mm256_set1_epi8(p.byte[k]);
      fold[k] = _mm256_set1_epi8(p.fold[k]);
    }
  }
  DIALSIFT_AVX2 __m256i Probe(const char* at, int k) const {
    __m256i v = Load32(at);
    if constexpr (kFold) v = _mm256_or_si256(v, fold[k]);
    return _mm256_cmpeq_epi8(v, byte[k]);
  }
  DIALSIFT_AVX2 __m256i Hits(const char* at) const {
    return _mm256_and_si256(_mm256_and_si256(Probe(at, 0), Probe(at + offset[0], 1)),
                            Probe(at + offset[1], 2));
  }
  size_t offset[2];
  __m256i byte[3];
  __m256i fold[3];
};

bool Folds(const BytePattern& p) { return (p.fold[0] | p.fold[1] | p.fold[2]) != 0; }

DIALSIFT_AVX2 inline uint32_t Lanes32(__m256i hits) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(hits));
}

constexpr size_t kNoHit = ~size_t{0};

// The starts of 64 a step, then of 32, from i while a step's first start is
// at most last: the first hit, or kNoHit with i where the steps ended.
// kSecond: 0 for one pattern, 1 for a second one without fold bits, 2 with.
template <bool kFoldFirst, int kSecond>
DIALSIFT_AVX2 size_t FindPatternSteps(const char* data, size_t& i, size_t last,
                                      const BytePattern& a, const BytePattern* b) {
  const Probes32<kFoldFirst> pa(a);
  const Probes32<kSecond == 2> pb(kSecond != 0 ? *b : a);
  auto hits = [&](const char* at) DIALSIFT_AVX2 {
    if constexpr (kSecond == 0) return pa.Hits(at);
    return _mm256_or_si256(pa.Hits(at), pb.Hits(at));
  };
  for (; i + 32 <= last; i += 64) {
    const uint64_t lanes = Lanes32(hits(data + i)) | uint64_t{Lanes32(hits(data + i + 32))} << 32;
    if (lanes != 0) return i + static_cast<size_t>(std::countr_zero(lanes));
  }
  for (; i <= last; i += 32) {
    if (uint32_t lanes = Lanes32(hits(data + i)); lanes != 0) {
      return i + static_cast<size_t>(std::countr_zero(lanes));
    }
  }
  return kNoHit;
}

DIALSIFT_AVX2 size_t FindPatternAvx2(const char* data, size_t size, size_t from,
                                     const BytePattern& a, const BytePattern* b) {
  if (from >= size) return size;
  size_t i = from;
  const size_t reach = Reach(a, b);
  if (size - from >= reach + 31) {
    const size_t last = size - reach - 31;  // the last step's first start
    size_t at;
    if (b == nullptr) {
      at = Folds(a) ? FindPatternSteps<true, 0>(data, i, last, a, b)
                    : FindPatternSteps<false, 0>(data, i, last, a, b);
    } else if (Folds(*b)) {
      at = Folds(a) ? FindPatternSteps<true, 2>(data, i, last, a, b)
                    : FindPatternSteps<false, 2>(data, i, last, a, b);
    } else {
      at = Folds(a) ? FindPatternSteps<true, 1>(data, i, last, a, b)
                    : FindPatternSteps<false, 1>(data, i, last, a, b);
    }
    if (at != kNoHit) return at;
  }
  return FindPatternTail(data, size, i, a, b);
}

DIALSIFT_AVX2 size_t FindEitherAvx2(const char* data, size_t size, char a, char b) {
  const __m256i va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b);
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i v = Load32(data + i);
    const uint32_t lanes =
        Lanes32(_mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)));
    if (lanes != 0) return i + static_cast<size_t>(std::countr_zero(lanes));
  }
  return i + FindEitherPortable(data + i, size - i, a, b);
}

#undef DIALSIFT_AVX2

constexpr VectorScan kAvx2{"avx2", FindPatternAvx2, FindEitherAvx2};

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif  // DIALSIFT_VECTOR_AVX2

}  // namespace

const VectorScan& ChooseVectorScan() {
#ifdef DIALSIFT_VECTOR_AVX2
  if (HasAvx2()) return kAvx2;
#endif
  return kPortable;
}

std::vector<const VectorScan*> RunnableVectorScans() {
  std::vector<const VectorScan*> scans{&kPortable};
#ifdef DIALSIFT_VECTOR_AVX2
  if (HasAvx2()) scans.push_back(&kAvx2);
#endif
  return scans;
}

}  // namespace dialsift
