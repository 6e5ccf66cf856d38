#include "platform/vector_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The AVX2 and AVX-512 forms are built for x86-64 hosts other than Windows:
// there the compiler cannot align the stack for spilled wide vectors.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define DIALSIFT_VECTOR_AVX2 1
#include <immintrin.h>
#endif

namespace dialsift {

BytePattern::BytePattern(std::string_view text, std::string_view fold_bits) : size(text.size()) {
  if (text.empty()) return;
  const size_t n = text.size();
  const size_t at[3] = {0, n > 1 ? size_t{1} : size_t{0}, n - 1};
  for (int k = 0; k < 3; ++k) {
    offset[k] = at[k];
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

// The marks of the 64 starts from i, one start at a time.
uint64_t TailMarks(const char* data, size_t size, size_t i, const BytePattern& a,
                   const BytePattern* b) {
  uint64_t marks = 0;
  for (size_t j = 0; j < 64 && i + j < size; ++j) {
    const size_t at = i + j;
    if ((a.size <= size - at && MatchesAt(data + at, a)) ||
        (b != nullptr && b->size <= size - at && MatchesAt(data + at, *b))) {
      marks |= uint64_t{1} << j;
    }
  }
  return marks;
}

// The bytes a start needs: the longer pattern's length.
size_t Reach(const BytePattern& a, const BytePattern* b) {
  return std::max(a.size, b != nullptr ? b->size : size_t{0});
}

// The portable form: the compiler's 16-byte vectors (SSE2 on x86-64, NEON on
// ARM, plain words elsewhere).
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
  // Lane 0 is the word's first byte in memory: its low byte on a
  // little-endian processor, its high byte on a big-endian one.
  auto first = [](uint64_t word) {
    const int bits = std::endian::native == std::endian::little ? std::countr_zero(word)
                                                                : std::countl_zero(word);
    return static_cast<size_t>(bits / 8);
  };
  uint64_t lanes[2];
  std::memcpy(lanes, &hits, sizeof lanes);
  if (lanes[0] != 0) return first(lanes[0]);
  if (lanes[1] != 0) return 8 + first(lanes[1]);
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

// One bit per lane of a comparison result, lane 0 the lowest.
uint64_t LaneBits16(Bytes16 hits) {
  auto bits = [](uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The low bit of each byte, gathered into the top byte in lane order.
    return ((word & 0x0101010101010101u) * 0x0102040810204080u) >> 56;
  };
  uint64_t lanes[2];
  std::memcpy(lanes, &hits, sizeof lanes);
  return bits(lanes[0]) | bits(lanes[1]) << 8;
}

// How many words of marks from `from` have every start's bytes in the data
// (at most words): those a whole vector step can mark.
size_t WholeSteps(size_t size, size_t from, size_t reach, size_t words) {
  if (from >= size || size - from < reach + 63) return 0;
  return std::min(words, (size - reach - 63 - from) / 64 + 1);
}

// Bit k of the result when word k of marks, or of b_marks, is not zero.
inline uint64_t Live(uint64_t word, uint64_t b_word, size_t k) {
  return uint64_t{(word | b_word) != 0} << k;
}

// The byte marks of the 64 offsets from i, one at a time.
uint64_t TailByteMarks(const char* data, size_t size, size_t i, ByteMarks& bytes) {
  uint64_t marks = 0;
  for (size_t j = 0; j < 64 && i + j < size; ++j) {
    const char c = data[i + j];
    marks |= uint64_t{c == bytes.mark} << j;
    if (c == bytes.stop[0] || c == bytes.stop[1]) bytes.stopped = true;
  }
  return marks;
}

// The marks past the whole steps, one start at a time; which of their words
// hold one.
uint64_t TailSteps(const char* data, size_t size, size_t from, const BytePattern& a,
                   const BytePattern* b, uint64_t* marks, uint64_t* b_marks, size_t whole,
                   size_t words, ByteMarks* bytes) {
  uint64_t live = 0;
  for (size_t k = whole; k < words; ++k) {
    const size_t at = from + 64 * k;
    marks[k] = TailMarks(data, size, at, a, b_marks != nullptr ? nullptr : b);
    if (b_marks != nullptr) b_marks[k] = TailMarks(data, size, at, *b, nullptr);
    if (bytes != nullptr) bytes->marks[k] = TailByteMarks(data, size, at, *bytes);
    live |= Live(marks[k], b_marks != nullptr ? b_marks[k] : 0, k);
  }
  return live;
}

uint64_t MarkPatternPortable(const char* data, size_t size, size_t from, const BytePattern& a,
                             const BytePattern* b, uint64_t* marks, uint64_t* b_marks, size_t words,
                             ByteMarks* bytes) {
  const size_t whole = WholeSteps(size, from, Reach(a, b), words);
  const Probes16 pa(a);
  const Probes16 pb(b != nullptr ? *b : a);
  uint64_t live = 0;
  const Bytes16 mark = Splat16(bytes != nullptr ? bytes->mark : '\0');
  const Bytes16 stop0 = Splat16(bytes != nullptr ? bytes->stop[0] : '\0');
  const Bytes16 stop1 = Splat16(bytes != nullptr ? bytes->stop[1] : '\0');
  Bytes16 stops = Splat16('\0');
  for (size_t k = 0; k < whole; ++k) {
    const char* at = data + from + 64 * k;
    if (bytes != nullptr) {
      uint64_t byte_word = 0;
      for (int step = 0; step < 4; ++step) {
        const Bytes16 v = Load16(at + 16 * step);
        byte_word |= LaneBits16(v == mark) << (16 * step);
        stops |= (v == stop0) | (v == stop1);
      }
      bytes->marks[k] = byte_word;
    }
    uint64_t word = 0, b_word = 0;
    for (int step = 0; step < 4; ++step) {
      const Bytes16 hits = pa.Hits(at + 16 * step);
      if (b == nullptr) {
        word |= LaneBits16(hits) << (16 * step);
      } else if (b_marks == nullptr) {
        word |= LaneBits16(hits | pb.Hits(at + 16 * step)) << (16 * step);
      } else {
        word |= LaneBits16(hits) << (16 * step);
        b_word |= LaneBits16(pb.Hits(at + 16 * step)) << (16 * step);
      }
    }
    marks[k] = word;
    if (b_marks != nullptr) b_marks[k] = b_word;
    live |= Live(word, b_word, k);
  }
  if (bytes != nullptr && LaneBits16(stops) != 0) bytes->stopped = true;
  return live | TailSteps(data, size, from, a, b, marks, b_marks, whole, words, bytes);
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

constexpr VectorScan kPortable{"portable", FindPatternPortable, MarkPatternPortable,
                               FindEitherPortable};

#ifdef DIALSIFT_VECTOR_AVX2

// The x86 forms are built for each kind of pattern: with or without fold
// bits, two probes or three (the second one at offset 1); so the compiler
// leaves out what a kind does not need and loads the bytes at offsets 0 and 1
// once for both patterns.
bool Folds(const BytePattern& p) { return (p.fold[0] | p.fold[1] | p.fold[2]) != 0; }
bool ThreeProbes(const BytePattern& p) { return p.offset[1] != p.offset[2]; }

constexpr size_t kNoHit = ~size_t{0};

#define DIALSIFT_AVX2 __attribute__((target("avx2")))

// Clears the upper halves of the vector registers before code outside the
// wide forms runs: left set, they slow every later 16-byte and scalar vector
// instruction on some processors (the compiler does not always clear them
// where a wide loop is inlined).
DIALSIFT_AVX2 inline void LeaveWide() { _mm256_zeroupper(); }

DIALSIFT_AVX2 inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The probes of a pattern over 32 starts: a 0xFF lane per match.
template <bool kFold, bool kThree>
struct Probes32 {
  DIALSIFT_AVX2 explicit Probes32(const BytePattern& p) : last(p.offset[2]) {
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
    __m256i hits = _mm256_and_si256(Probe(at, 0), Probe(at + last, 2));
    if constexpr (kThree) hits = _mm256_and_si256(hits, Probe(at + 1, 1));
    return hits;
  }
  size_t last;
  __m256i byte[3];
  __m256i fold[3];
};

// No second pattern.
struct NoProbes32 {
  explicit NoProbes32(const BytePattern&) {}
  DIALSIFT_AVX2 __m256i Hits(const char*) const { return _mm256_setzero_si256(); }
};

DIALSIFT_AVX2 inline uint32_t Lanes32(__m256i hits) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(hits));
}

// The starts of 64 a step, then of 32, from i while a step's first start is
// at most last: the first hit, or kNoHit with i where the steps ended.
template <class First, class Second>
DIALSIFT_AVX2 size_t Steps32(const char* data, size_t& i, size_t last, const BytePattern& a,
                             const BytePattern& b) {
  const First pa(a);
  const Second pb(b);
  for (; i + 32 <= last; i += 64) {
    const char* at = data + i;
    const __m256i low = _mm256_or_si256(pa.Hits(at), pb.Hits(at));
    const __m256i high = _mm256_or_si256(pa.Hits(at + 32), pb.Hits(at + 32));
    const uint64_t lanes = Lanes32(low) | uint64_t{Lanes32(high)} << 32;
    if (lanes != 0) return i + static_cast<size_t>(std::countr_zero(lanes));
  }
  for (; i <= last; i += 32) {
    const __m256i hits = _mm256_or_si256(pa.Hits(data + i), pb.Hits(data + i));
    if (uint32_t lanes = Lanes32(hits); lanes != 0) {
      return i + static_cast<size_t>(std::countr_zero(lanes));
    }
  }
  return kNoHit;
}

// Calls Steps<First, Second> with First and Second the probe types of the
// patterns' kinds (NoProbes when there is no second pattern).
template <template <class, class> class Steps, template <bool, bool> class Probes, class None>
struct ByKind {
  template <class First, class... Args>
  DIALSIFT_AVX2 static auto WithSecond(const BytePattern& a, const BytePattern* b, Args&&... args) {
    if (b == nullptr) return Steps<First, None>::Run(a, a, args...);
    if (Folds(*b)) {
      return ThreeProbes(*b) ? Steps<First, Probes<true, true>>::Run(a, *b, args...)
                             : Steps<First, Probes<true, false>>::Run(a, *b, args...);
    }
    return ThreeProbes(*b) ? Steps<First, Probes<false, true>>::Run(a, *b, args...)
                           : Steps<First, Probes<false, false>>::Run(a, *b, args...);
  }
  template <class... Args>
  DIALSIFT_AVX2 static auto Run(const BytePattern& a, const BytePattern* b, Args&&... args) {
    if (Folds(a)) {
      return ThreeProbes(a) ? WithSecond<Probes<true, true>>(a, b, args...)
                            : WithSecond<Probes<true, false>>(a, b, args...);
    }
    return ThreeProbes(a) ? WithSecond<Probes<false, true>>(a, b, args...)
                          : WithSecond<Probes<false, false>>(a, b, args...);
  }
};

template <class First, class Second>
struct Avx2Steps {
  DIALSIFT_AVX2 static size_t Run(const BytePattern& a, const BytePattern& b, const char* data,
                                  size_t& i, size_t last) {
    return Steps32<First, Second>(data, i, last, a, b);
  }
};

// The byte marks of a marking pass over 32 offsets a step: none, or the
// mark byte's places and whether a stop byte stands.
struct NoBytes32 {
  explicit NoBytes32(const ByteMarks*) {}
  DIALSIFT_AVX2 uint64_t Word(const char*) { return 0; }
  void Store(size_t, uint64_t) {}
  void Leave() {}
};

struct Bytes32 {
  DIALSIFT_AVX2 explicit Bytes32(ByteMarks* b)
      : bytes(b),
        mark(_mm256_set1_epi8(b->mark)),
        stop0(_mm256_set1_epi8(b->stop[0])),
        stop1(_mm256_set1_epi8(b->stop[1])),
        stops(_mm256_setzero_si256()) {}
  DIALSIFT_AVX2 uint32_t Half(const char* at) {
    const __m256i v = Load32(at);
    stops = _mm256_or_si256(
        stops, _mm256_or_si256(_mm256_cmpeq_epi8(v, stop0), _mm256_cmpeq_epi8(v, stop1)));
    return Lanes32(_mm256_cmpeq_epi8(v, mark));
  }
  DIALSIFT_AVX2 uint64_t Word(const char* at) { return Half(at) | uint64_t{Half(at + 32)} << 32; }
  // Stored after the word's loads: a store may change the bytes for all the
  // compiler knows, which would load them again.
  void Store(size_t k, uint64_t word) { out[k] = word; }
  DIALSIFT_AVX2 void Leave() {
    if (Lanes32(stops) != 0) bytes->stopped = true;
  }
  ByteMarks* bytes;
  uint64_t* out = bytes->marks;
  __m256i mark, stop0, stop1, stops;
};

// The marks of `whole` words of starts from `at`, 32 starts a step.
template <class First, class Second>
struct Avx2Marks {
  DIALSIFT_AVX2 static uint64_t Lanes64(__m256i low, __m256i high) {
    return Lanes32(low) | uint64_t{Lanes32(high)} << 32;
  }
  DIALSIFT_AVX2 static uint64_t Run(const BytePattern& a, const BytePattern& b, const char* at,
                                    size_t whole, uint64_t* marks, uint64_t* b_marks,
                                    ByteMarks* bytes) {
    if (bytes == nullptr) return Steps<NoBytes32>(a, b, at, whole, marks, b_marks, bytes);
    return Steps<Bytes32>(a, b, at, whole, marks, b_marks, bytes);
  }
  template <class Extra>
  DIALSIFT_AVX2 static uint64_t Steps(const BytePattern& a, const BytePattern& b, const char* at,
                                      size_t whole, uint64_t* marks, uint64_t* b_marks,
                                      ByteMarks* bytes) {
    const First pa(a);
    const Second pb(b);
    Extra extra(bytes);
    uint64_t live = 0;
    for (size_t k = 0; k < whole; ++k, at += 64) {
      const uint64_t byte_word = extra.Word(at);
      if (b_marks == nullptr) {
        const uint64_t word = Lanes64(_mm256_or_si256(pa.Hits(at), pb.Hits(at)),
                                      _mm256_or_si256(pa.Hits(at + 32), pb.Hits(at + 32)));
        marks[k] = word;
        live |= Live(word, 0, k);
      } else {
        const uint64_t word = Lanes64(pa.Hits(at), pa.Hits(at + 32));
        const uint64_t b_word = Lanes64(pb.Hits(at), pb.Hits(at + 32));
        marks[k] = word;
        b_marks[k] = b_word;
        live |= Live(word, b_word, k);
      }
      extra.Store(k, byte_word);
    }
    extra.Leave();
    return live;
  }
};

DIALSIFT_AVX2 uint64_t MarkPatternAvx2(const char* data, size_t size, size_t from,
                                       const BytePattern& a, const BytePattern* b, uint64_t* marks,
                                       uint64_t* b_marks, size_t words, ByteMarks* bytes) {
  const size_t whole = WholeSteps(size, from, Reach(a, b), words);
  uint64_t live = 0;
  if (whole > 0) {
    live = ByKind<Avx2Marks, Probes32, NoProbes32>::Run(a, b, data + from, whole, marks, b_marks,
                                                        bytes);
    LeaveWide();
  }
  return live | TailSteps(data, size, from, a, b, marks, b_marks, whole, words, bytes);
}

DIALSIFT_AVX2 size_t FindPatternAvx2(const char* data, size_t size, size_t from,
                                     const BytePattern& a, const BytePattern* b) {
  if (from >= size) return size;
  size_t i = from;
  const size_t reach = Reach(a, b);
  if (size - from >= reach + 31) {
    const size_t last = size - reach - 31;  // the last step's first start
    const size_t at = ByKind<Avx2Steps, Probes32, NoProbes32>::Run(a, b, data, i, last);
    LeaveWide();
    if (at != kNoHit) return at;
  }
  // What is left, 16 starts at a time while they fit (a short line: a
  // header line searched for SYSOP).
  return FindPatternPortable(data, size, i, a, b);
}

DIALSIFT_AVX2 size_t FindEitherAvx2(const char* data, size_t size, char a, char b) {
  const __m256i va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b);
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i v = Load32(data + i);
    const uint32_t lanes =
        Lanes32(_mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)));
    if (lanes != 0) {
      LeaveWide();
      return i + static_cast<size_t>(std::countr_zero(lanes));
    }
  }
  LeaveWide();
  return i + FindEitherPortable(data + i, size - i, a, b);
}

constexpr VectorScan kAvx2{"avx2", FindPatternAvx2, MarkPatternAvx2, FindEitherAvx2};

// AVX-512 with byte lanes: 64 starts a step, each probe a compare under the
// mask of the probes before it.
#define DIALSIFT_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

template <bool kFold, bool kThree>
struct Probes64 {
  DIALSIFT_AVX512 explicit Probes64(const BytePattern& p)
      : last(p.offset[2]), size(std::max<size_t>(p.size, 1)) {
    for (int k = 0; k < 3; ++k) {
      byte[k] = _mm512_set1_epi8(p.byte[k]);
      fold[k] = _mm512_set1_epi8(p.fold[k]);
    }
  }
  DIALSIFT_AVX512 __m512i Load(const char* at, int k) const {
    __m512i v = _mm512_loadu_si512(at);
    if constexpr (kFold) v = _mm512_or_si512(v, fold[k]);
    return v;
  }
  DIALSIFT_AVX512 __mmask64 Hits(const char* at) const {
    __mmask64 hits = _mm512_cmpeq_epi8_mask(Load(at, 0), byte[0]);
    if constexpr (kThree) hits = _mm512_mask_cmpeq_epi8_mask(hits, Load(at + 1, 1), byte[1]);
    return _mm512_mask_cmpeq_epi8_mask(hits, Load(at + last, 2), byte[2]);
  }
  // The bytes from at, of the n there (at least one), the others zero: no
  // byte past them is read.
  DIALSIFT_AVX512 __m512i LoadIn(const char* at, size_t n, int k) const {
    const __mmask64 lanes = n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    __m512i v = _mm512_maskz_loadu_epi8(lanes, at);
    if constexpr (kFold) v = _mm512_or_si512(v, fold[k]);
    return v;
  }
  // Hits for the 64 starts from at, of those that fit in the avail bytes
  // there.
  DIALSIFT_AVX512 __mmask64 HitsIn(const char* at, size_t avail) const {
    if (avail < size) return 0;
    __mmask64 hits = _mm512_cmpeq_epi8_mask(LoadIn(at, avail, 0), byte[0]);
    if constexpr (kThree) {
      hits = _mm512_mask_cmpeq_epi8_mask(hits, LoadIn(at + 1, avail - 1, 1), byte[1]);
    }
    hits = _mm512_mask_cmpeq_epi8_mask(hits, LoadIn(at + last, avail - last, 2), byte[2]);
    const size_t starts = avail - size + 1;
    return starts >= 64 ? hits : hits & ((__mmask64{1} << starts) - 1);
  }
  size_t last;
  size_t size;  // the bytes a start needs
  __m512i byte[3];
  __m512i fold[3];
};

struct NoProbes64 {
  explicit NoProbes64(const BytePattern&) {}
  DIALSIFT_AVX512 __mmask64 Hits(const char*) const { return 0; }
  DIALSIFT_AVX512 __mmask64 HitsIn(const char*, size_t) const { return 0; }
};

template <class First, class Second>
struct Avx512Steps {
  DIALSIFT_AVX512 static size_t Run(const BytePattern& a, const BytePattern& b, const char* data,
                                    size_t& i, size_t last) {
    const First pa(a);
    const Second pb(b);
    for (; i <= last; i += 64) {
      const uint64_t lanes = pa.Hits(data + i) | pb.Hits(data + i);
      if (lanes != 0) return i + static_cast<size_t>(std::countr_zero(lanes));
    }
    return kNoHit;
  }
};

// The starts from i to the end, 64 a step, each load masked to the bytes
// there: a short text (a line searched for SYSOP) in one or two steps.
template <class First, class Second>
struct Avx512Rest {
  DIALSIFT_AVX512 static size_t Run(const BytePattern& a, const BytePattern& b, const char* data,
                                    size_t i, size_t size) {
    const First pa(a);
    const Second pb(b);
    for (; i < size; i += 64) {
      const uint64_t lanes = pa.HitsIn(data + i, size - i) | pb.HitsIn(data + i, size - i);
      if (lanes != 0) return i + static_cast<size_t>(std::countr_zero(lanes));
    }
    return size;
  }
};

DIALSIFT_AVX512 size_t FindPatternAvx512(const char* data, size_t size, size_t from,
                                         const BytePattern& a, const BytePattern* b) {
  if (from >= size) return size;
  size_t i = from;
  const size_t reach = Reach(a, b);
  if (size - from >= reach + 63) {
    const size_t last = size - reach - 63;  // the last step's first start
    const size_t at = ByKind<Avx512Steps, Probes64, NoProbes64>::Run(a, b, data, i, last);
    if (at != kNoHit) {
      LeaveWide();
      return at;
    }
  }
  const size_t at = ByKind<Avx512Rest, Probes64, NoProbes64>::Run(a, b, data, i, size);
  LeaveWide();
  return at;
}

struct NoBytes64 {
  explicit NoBytes64(const ByteMarks*) {}
  DIALSIFT_AVX512 uint64_t Word(const char*) { return 0; }
  void Store(size_t, uint64_t) {}
  void Leave() {}
};

struct Bytes64 {
  DIALSIFT_AVX512 explicit Bytes64(ByteMarks* b)
      : bytes(b),
        mark(_mm512_set1_epi8(b->mark)),
        stop0(_mm512_set1_epi8(b->stop[0])),
        stop1(_mm512_set1_epi8(b->stop[1])) {}
  DIALSIFT_AVX512 uint64_t Word(const char* at) {
    const __m512i v = _mm512_loadu_si512(at);
    stops |= _mm512_cmpeq_epi8_mask(v, stop0) | _mm512_cmpeq_epi8_mask(v, stop1);
    return _mm512_cmpeq_epi8_mask(v, mark);
  }
  void Store(size_t k, uint64_t word) { out[k] = word; }
  void Leave() {
    if (stops != 0) bytes->stopped = true;
  }
  ByteMarks* bytes;
  uint64_t* out = bytes->marks;
  __m512i mark, stop0, stop1;
  uint64_t stops = 0;
};

template <class First, class Second>
struct Avx512Marks {
  DIALSIFT_AVX512 static uint64_t Run(const BytePattern& a, const BytePattern& b, const char* at,
                                      size_t whole, uint64_t* marks, uint64_t* b_marks,
                                      ByteMarks* bytes) {
    if (bytes == nullptr) return Steps<NoBytes64>(a, b, at, whole, marks, b_marks, bytes);
    return Steps<Bytes64>(a, b, at, whole, marks, b_marks, bytes);
  }
  template <class Extra>
  DIALSIFT_AVX512 static uint64_t Steps(const BytePattern& a, const BytePattern& b, const char* at,
                                        size_t whole, uint64_t* marks, uint64_t* b_marks,
                                        ByteMarks* bytes) {
    const First pa(a);
    const Second pb(b);
    Extra extra(bytes);
    uint64_t live = 0;
    if (b_marks == nullptr) {
      for (size_t k = 0; k < whole; ++k, at += 64) {
        const uint64_t byte_word = extra.Word(at);
        const uint64_t word = pa.Hits(at) | pb.Hits(at);
        marks[k] = word;
        extra.Store(k, byte_word);
        live |= Live(word, 0, k);
      }
    } else {
      for (size_t k = 0; k < whole; ++k, at += 64) {
        const uint64_t byte_word = extra.Word(at);
        const uint64_t word = pa.Hits(at), b_word = pb.Hits(at);
        marks[k] = word;
        b_marks[k] = b_word;
        extra.Store(k, byte_word);
        live |= Live(word, b_word, k);
      }
    }
    extra.Leave();
    return live;
  }
};

// The words of marks from `whole` on, where a whole step's bytes are not all
// there: the loads masked to the bytes left.
template <class First, class Second>
struct Avx512RestMarks {
  DIALSIFT_AVX512 static uint64_t Run(const BytePattern& a, const BytePattern& b, const char* data,
                                      size_t size, size_t from, size_t whole, size_t words,
                                      uint64_t* marks, uint64_t* b_marks, ByteMarks* bytes) {
    const First pa(a);
    const Second pb(b);
    const __m512i mark = _mm512_set1_epi8(bytes != nullptr ? bytes->mark : '\0');
    const __m512i stop0 = _mm512_set1_epi8(bytes != nullptr ? bytes->stop[0] : '\0');
    const __m512i stop1 = _mm512_set1_epi8(bytes != nullptr ? bytes->stop[1] : '\0');
    uint64_t live = 0, stops = 0;
    for (size_t k = whole; k < words; ++k) {
      const size_t at = from + 64 * k;
      const size_t avail = at < size ? size - at : 0;
      const uint64_t word = avail > 0 ? pa.HitsIn(data + at, avail) : 0;
      const uint64_t b_word = avail > 0 ? pb.HitsIn(data + at, avail) : 0;
      if (b_marks == nullptr) {
        marks[k] = word | b_word;
      } else {
        marks[k] = word;
        b_marks[k] = b_word;
      }
      live |= Live(word, b_word, k);
      if (bytes == nullptr) continue;
      uint64_t byte_word = 0;
      if (avail > 0) {
        // The lanes past the data are zero, as a NUL: left out.
        const __mmask64 lanes = avail >= 64 ? ~__mmask64{0} : (__mmask64{1} << avail) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(lanes, data + at);
        stops |= (_mm512_cmpeq_epi8_mask(v, stop0) | _mm512_cmpeq_epi8_mask(v, stop1)) & lanes;
        byte_word = _mm512_cmpeq_epi8_mask(v, mark) & lanes;
      }
      bytes->marks[k] = byte_word;
    }
    if (stops != 0) bytes->stopped = true;
    return live;
  }
};

DIALSIFT_AVX512 uint64_t MarkPatternAvx512(const char* data, size_t size, size_t from,
                                           const BytePattern& a, const BytePattern* b,
                                           uint64_t* marks, uint64_t* b_marks, size_t words,
                                           ByteMarks* bytes) {
  const size_t whole = WholeSteps(size, from, Reach(a, b), words);
  uint64_t live = 0;
  if (whole > 0) {
    live = ByKind<Avx512Marks, Probes64, NoProbes64>::Run(a, b, data + from, whole, marks, b_marks,
                                                          bytes);
  }
  if (whole < words) {
    live |= ByKind<Avx512RestMarks, Probes64, NoProbes64>::Run(a, b, data, size, from, whole, words,
                                                               marks, b_marks, bytes);
  }
  LeaveWide();
  return live;
}

DIALSIFT_AVX512 size_t FindEitherAvx512(const char* data, size_t size, char a, char b) {
  const __m512i va = _mm512_set1_epi8(a), vb = _mm512_set1_epi8(b);
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m512i v = _mm512_loadu_si512(data + i);
    const uint64_t lanes = _mm512_cmpeq_epi8_mask(v, va) | _mm512_cmpeq_epi8_mask(v, vb);
    if (lanes != 0) {
      LeaveWide();
      return i + static_cast<size_t>(std::countr_zero(lanes));
    }
  }
  LeaveWide();
  return i + FindEitherAvx2(data + i, size - i, a, b);
}

#undef DIALSIFT_AVX512
#undef DIALSIFT_AVX2

constexpr VectorScan kAvx512{"avx512bw", FindPatternAvx512, MarkPatternAvx512, FindEitherAvx512};

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool HasAvx512() {
  __builtin_cpu_init();
  return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

#endif  // DIALSIFT_VECTOR_AVX2

}  // namespace

const VectorScan& ChooseVectorScan() {
#ifdef DIALSIFT_VECTOR_AVX2
  if (HasAvx512()) return kAvx512;
  if (HasAvx2()) return kAvx2;
#endif
  return kPortable;
}

std::vector<const VectorScan*> RunnableVectorScans() {
  std::vector<const VectorScan*> scans{&kPortable};
#ifdef DIALSIFT_VECTOR_AVX2
  if (HasAvx2()) scans.push_back(&kAvx2);
  if (HasAvx512()) scans.push_back(&kAvx512);
#endif
  return scans;
}

}  // namespace dialsift
