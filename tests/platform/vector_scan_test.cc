// Every vector form the processor runs, against a byte-at-a-time statement of
// the same searches, over generated buffers: every byte value, hits at every
// offset, at the ends of the buffer and across the vector steps.
#include "platform/vector_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

namespace dialsift {
namespace {

// The first offset at or after from where the three probe bytes of text (the
// first, the second and the last, each with its fold bits set) match and the
// whole text fits; size when none.
bool ReferenceMatchesAt(const std::string& data, size_t i, const std::string& text,
                        const std::string& fold) {
  const size_t n = text.size();
  if (i >= data.size() || data.size() - i < n) return false;
  bool match = true;
  for (size_t k : {size_t{0}, n > 1 ? size_t{1} : size_t{0}, n - 1}) {
    match = match && (data[i + k] | fold[k]) == (text[k] | fold[k]);
  }
  return match;
}

size_t ReferenceFind(const std::string& data, size_t from, const std::string& text,
                     const std::string& fold) {
  for (size_t i = from; i < data.size(); ++i) {
    if (ReferenceMatchesAt(data, i, text, fold)) return i;
  }
  return data.size();
}

struct Needle {
  std::string text;
  std::string fold;  // per byte: 0x20 where a letter matches in either case
};

const Needle kNeedles[] = {
    {"303", std::string(3, '\0')},
    {"3", std::string(1, '\0')},
    {"30", std::string(2, '\0')},
    {"3033", std::string(4, '\0')},
    {"name", std::string(4, ' ')},
    {"sysop", std::string(5, ' ')},
    {"ab", std::string(2, ' ')},
    {"a3", std::string("\x20\0", 2)},
    {std::string("\xE1\0\xFF", 3), std::string(3, '\0')},
    {std::string("\x1A\x0D\x0A", 3), std::string(3, '\0')},
    // Ending in a NUL: a start that does not fit must not match the zeros a
    // wide form reads in place of the bytes past the end.
    {std::string("3\0", 2), std::string(2, '\0')},
};

// Filler drawn from every byte value, or mostly from the needle's own bytes
// in either case so that near-misses and overlapping hits are common.
std::string Filler(std::mt19937& random, size_t size, const std::string& near) {
  std::string data(size, '\0');
  for (char& c : data) {
    const unsigned pick = random() % 4;
    if (pick == 0 || near.empty()) {
      c = static_cast<char>(random() % 256);
    } else {
      c = near[random() % near.size()];
      if (pick == 1) c = static_cast<char>(c ^ 0x20);
    }
  }
  return data;
}

class VectorScanTest : public ::testing::TestWithParam<const VectorScan*> {};

TEST_P(VectorScanTest, FindsEachPatternWhereTheReferenceDoes) {
  const VectorScan& scan = *GetParam();
  std::mt19937 random(18);
  for (const Needle& a : kNeedles) {
    const BytePattern pa(a.text, a.fold);
    for (size_t size = 0; size < 140; ++size) {
      for (int round = 0; round < 4; ++round) {
        const std::string data = Filler(random, size, a.text);
        for (size_t from = 0; from <= size + 1; from += 1 + size / 16) {
          ASSERT_EQ(scan.find_pattern(data.data(), size, from, pa, nullptr),
                    ReferenceFind(data, from, a.text, a.fold))
              << scan.name << " '" << a.text << "' size " << size << " from " << from;
        }
      }
    }
  }
}

TEST_P(VectorScanTest, FindsTheFirstOfTwoPatterns) {
  const VectorScan& scan = *GetParam();
  std::mt19937 random(16);
  for (const Needle& a : kNeedles) {
    for (const Needle& b : kNeedles) {
      const BytePattern pa(a.text, a.fold), pb(b.text, b.fold);
      for (size_t size = 0; size < 110; ++size) {
        const std::string data = Filler(random, size, a.text + b.text);
        for (size_t from = 0; from <= size; from += 1 + size / 8) {
          const size_t want = std::min(ReferenceFind(data, from, a.text, a.fold),
                                       ReferenceFind(data, from, b.text, b.fold));
          ASSERT_EQ(scan.find_pattern(data.data(), size, from, pa, &pb), want)
              << scan.name << " '" << a.text << "' or '" << b.text << "' size " << size;
        }
      }
    }
  }
}

TEST_P(VectorScanTest, FindsAPatternAtEveryOffsetUpToTheEnd) {
  const VectorScan& scan = *GetParam();
  for (const Needle& a : kNeedles) {
    const BytePattern pa(a.text, a.fold);
    for (size_t size = a.text.size(); size < 100; ++size) {
      for (size_t at = 0; at + a.text.size() <= size; ++at) {
        std::string data(size, 'x');
        data.replace(at, a.text.size(), a.text);
        ASSERT_EQ(scan.find_pattern(data.data(), size, 0, pa, nullptr), at)
            << scan.name << " '" << a.text << "' at " << at << " of " << size;
        // Cut one byte short of its end, it no longer fits.
        if (at + a.text.size() == size) {
          ASSERT_EQ(scan.find_pattern(data.data(), size - 1, 0, pa, nullptr), size - 1);
        }
      }
    }
  }
}

TEST_P(VectorScanTest, MarksEveryStartOfOneOrTwoPatterns) {
  const VectorScan& scan = *GetParam();
  std::mt19937 random(64);
  const Needle none{"", ""};
  for (const Needle& a : kNeedles) {
    for (const Needle* b : {&none, &kNeedles[0], &kNeedles[4], &kNeedles[9]}) {
      const BytePattern pa(a.text, a.fold), pb(b->text, b->fold);
      const BytePattern* second = b->text.empty() ? nullptr : &pb;
      for (size_t size : {0, 1, 3, 63, 64, 65, 66, 127, 130, 200, 321}) {
        const std::string data = Filler(random, size, a.text + b->text);
        for (size_t from : {size_t{0}, size_t{1}, size_t{2}, size_t{63}, size / 2, size + 5}) {
          for (size_t words : {1, 2, 5}) {
            // Both patterns' starts in one set of marks, then each in its own.
            uint64_t marks[5], a_marks[5], b_marks[5];
            std::fill(std::begin(marks), std::end(marks), ~uint64_t{0});
            std::fill(std::begin(a_marks), std::end(a_marks), ~uint64_t{0});
            std::fill(std::begin(b_marks), std::end(b_marks), ~uint64_t{0});
            // And which words hold a mark, each time.
            const uint64_t live = scan.mark_pattern(data.data(), size, from, pa, second, marks,
                                                    nullptr, words, nullptr);
            uint64_t live_apart = 0;
            if (second != nullptr) {
              live_apart = scan.mark_pattern(data.data(), size, from, pa, second, a_marks, b_marks,
                                             words, nullptr);
            }
            for (size_t k = 0; k < words; ++k) {
              ASSERT_EQ(live >> k & 1, uint64_t{marks[k] != 0}) << scan.name << " word " << k;
              if (second == nullptr) continue;
              ASSERT_EQ(live_apart >> k & 1, uint64_t{(a_marks[k] | b_marks[k]) != 0})
                  << scan.name << " word " << k << " apart";
            }
            for (size_t i = 0; i < 64 * words; ++i) {
              const size_t at = from + i;
              const bool want_a = ReferenceMatchesAt(data, at, a.text, a.fold);
              const bool want_b =
                  second != nullptr && ReferenceMatchesAt(data, at, b->text, b->fold);
              auto marked = [&](const uint64_t* m) { return (m[i / 64] >> (i % 64) & 1) != 0; };
              ASSERT_EQ(marked(marks), want_a || want_b)
                  << scan.name << " '" << a.text << "' or '" << b->text << "' size " << size
                  << " from " << from << " start " << at;
              if (second == nullptr) continue;
              ASSERT_EQ(marked(a_marks), want_a) << scan.name << " '" << a.text << "' apart";
              ASSERT_EQ(marked(b_marks), want_b) << scan.name << " '" << b->text << "' apart";
            }
          }
        }
      }
    }
  }
}

// The same pass marks where a line-end byte stands and says whether a NUL or
// Ctrl-Z does, over every offset of the stretch below the end (not only
// where a pattern fits), each alone among the others.
TEST_P(VectorScanTest, MarksALineEndByteAndFindsTheStopBytesInTheSamePass) {
  const VectorScan& scan = *GetParam();
  std::mt19937 random(13);
  const BytePattern pattern("303", "");
  for (char mark : {'\r', '\n'}) {
    for (size_t size : {0, 1, 2, 63, 64, 65, 66, 127, 130, 200, 321}) {
      for (int round = 0; round < 8; ++round) {
        // Round 0 holds no stop; the others a few, or one only.
        std::string data = Filler(random, size, "\r\n303");
        for (char& c : data) {
          if (c == '\0' || c == '\x1A') c = 'x';
        }
        if (round > 0 && size > 0) {
          for (int n = 0; n < (round % 2 == 0 ? 1 : 3); ++n) {
            data[random() % size] = round % 3 == 0 ? '\x1A' : '\0';
          }
        }
        for (size_t from : {size_t{0}, size_t{1}, size_t{2}, size_t{63}, size / 2, size + 5}) {
          for (size_t words : {1, 2, 5}) {
            uint64_t marks[5], line_marks[5];
            std::fill(std::begin(line_marks), std::end(line_marks), ~uint64_t{0});
            ByteMarks bytes;
            bytes.mark = mark;
            bytes.marks = line_marks;
            scan.mark_pattern(data.data(), size, from, pattern, nullptr, marks, nullptr, words,
                              &bytes);
            bool want_stop = false;
            for (size_t i = 0; i < 64 * words; ++i) {
              const size_t at = from + i;
              const bool want = at < size && data[at] == mark;
              want_stop = want_stop || (at < size && (data[at] == '\0' || data[at] == '\x1A'));
              ASSERT_EQ((line_marks[i / 64] >> (i % 64) & 1) != 0, want)
                  << scan.name << " size " << size << " from " << from << " offset " << at;
              ASSERT_EQ((marks[i / 64] >> (i % 64) & 1) != 0,
                        ReferenceMatchesAt(data, at, "303", ""))
                  << scan.name << " beside the byte marks, offset " << at;
            }
            ASSERT_EQ(bytes.stopped, want_stop)
                << scan.name << " size " << size << " from " << from << " words " << words;
          }
        }
      }
    }
  }
}

TEST_P(VectorScanTest, FindsEitherByteOfEveryValue) {
  const VectorScan& scan = *GetParam();
  std::mt19937 random(26);
  for (int a = 0; a < 256; ++a) {
    const char ca = static_cast<char>(a), cb = static_cast<char>((a * 37 + 26) % 256);
    for (size_t size : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100}) {
      // No hit, then each byte at every offset.
      std::string data(size, '\0');
      for (char& c : data) {
        do c = static_cast<char>(random() % 256);
        while (c == ca || c == cb);
      }
      ASSERT_EQ(scan.find_either(data.data(), size, ca, cb), size) << scan.name;
      for (size_t at = 0; at < size; ++at) {
        std::string planted = data;
        planted[at] = (at % 2 != 0) ? ca : cb;
        if (at + 1 < size) planted[size - 1] = ca;  // a later hit changes nothing
        ASSERT_EQ(scan.find_either(planted.data(), size, ca, cb), at)
            << scan.name << " byte " << a << " at " << at << " of " << size;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, VectorScanTest, ::testing::ValuesIn(RunnableVectorScans()),
                         [](const auto& form) { return std::string(form.param->name); });

TEST(VectorScanChoiceTest, TheChosenFormIsTheWidestTheProcessorRuns) {
  EXPECT_EQ(&ChooseVectorScan(), RunnableVectorScans().back());
}

}  // namespace
}  // namespace dialsift
