// Every vector form of the byte searches this processor runs, against a
// byte-at-a-time reading of the same searches. The first input byte picks
// one pattern or two and which of their letters fold; the next two give the
// patterns' lengths (1 to 8), then come the patterns' bytes, the start of the
// search, and the haystack (the rest). The marking pass is checked from the
// same start, with the first pattern's last byte as the byte it marks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/vector_scan.h"

namespace dialsift {
namespace {

struct Needle {
  std::string text;
  std::string fold;
};

// Where the first, second and last bytes of the needle match, folded, and the
// needle fits; size when nowhere.
size_t Reference(std::string_view data, size_t from, const Needle& needle) {
  const size_t n = needle.text.size();
  for (size_t i = from; i < data.size() && data.size() - i >= n; ++i) {
    bool match = true;
    for (size_t k : {size_t{0}, n > 1 ? size_t{1} : size_t{0}, n - 1}) {
      match = match && (data[i + k] | needle.fold[k]) == (needle.text[k] | needle.fold[k]);
    }
    if (match) return i;
  }
  return data.size();
}

size_t ReferenceEither(std::string_view data, char a, char b) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == a || data[i] == b) return i;
  }
  return data.size();
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace dialsift;
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  if (input.size() < 3) return 0;
  const uint8_t flags = static_cast<uint8_t>(input[0]);
  const size_t lengths[2] = {1 + static_cast<uint8_t>(input[1]) % 8u,
                             1 + static_cast<uint8_t>(input[2]) % 8u};
  input.remove_prefix(3);
  const bool two = (flags & 1) != 0;
  Needle needles[2];
  for (int p = 0; p < (two ? 2 : 1); ++p) {
    if (input.size() < lengths[p]) return 0;
    needles[p].text = std::string(input.substr(0, lengths[p]));
    input.remove_prefix(lengths[p]);
    // Fold bits on the letters, as a text search sets them.
    const bool fold = (flags >> (1 + p) & 1) != 0;
    for (char c : needles[p].text) {
      const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
      needles[p].fold += fold && letter ? ' ' : '\0';
    }
  }
  if (input.empty()) return 0;
  const size_t from = static_cast<uint8_t>(input[0]);
  input.remove_prefix(1);
  const std::string data(input);  // exactly the haystack's bytes, so overreads show
  const BytePattern a(needles[0].text, needles[0].fold);
  const BytePattern b(needles[1].text, needles[1].fold);
  size_t want = Reference(data, from, needles[0]);
  if (two) want = std::min(want, Reference(data, from, needles[1]));
  if (from > data.size()) want = data.size();
  const char ea = needles[0].text[0], eb = needles[0].text.back();
  const size_t want_either = ReferenceEither(data, ea, eb);
  // The marking pass from `from`, over three words: the starts of the
  // patterns, the places of the first pattern's last byte and whether a NUL
  // or Ctrl-Z stands in the stretch.
  constexpr size_t kWords = 3;
  uint64_t want_marks[kWords] = {}, want_bytes[kWords] = {};
  bool want_stop = false;
  for (size_t i = 0; i < 64 * kWords; ++i) {
    const size_t at = from + i;
    if (at >= data.size()) break;
    const bool hit =
        Reference(data, at, needles[0]) == at || (two && Reference(data, at, needles[1]) == at);
    want_marks[i / 64] |= uint64_t{hit} << i % 64;
    want_bytes[i / 64] |= uint64_t{data[at] == eb} << i % 64;
    want_stop = want_stop || data[at] == '\0' || data[at] == '\x1A';
  }
  for (const VectorScan* scan : RunnableVectorScans()) {
    FUZZ_CHECK(scan->find_pattern(data.data(), data.size(), from, a, two ? &b : nullptr) == want);
    FUZZ_CHECK(scan->find_either(data.data(), data.size(), ea, eb) == want_either);
    uint64_t marks[kWords], byte_marks[kWords];
    ByteMarks line_ends;
    line_ends.mark = eb;
    line_ends.marks = byte_marks;
    scan->mark_pattern(data.data(), data.size(), from, a, two ? &b : nullptr, marks, nullptr,
                       kWords, &line_ends);
    for (size_t k = 0; k < kWords; ++k) {
      FUZZ_CHECK(marks[k] == want_marks[k]);
      FUZZ_CHECK(byte_marks[k] == want_bytes[k]);
    }
    FUZZ_CHECK(line_ends.stopped == want_stop);
  }
  return 0;
}
