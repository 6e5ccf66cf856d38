// The byte searches every read buffer goes through, in the widest vector form
// the processor runs. The form is chosen at run time by what the processor
// reports (the build itself targets the plain instruction set); the portable
// form, 16-byte vectors of the compiler that build for any processor, is
// always there, and every form gives the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dialsift {

// A short text as three of its bytes: the first, the second and the last
// (the same byte more than once for a text of one or two). Each is compared
// with the haystack's byte after the fold bits are set in it (0x20 for a
// letter that matches in either case, the byte given in lower case), so a
// text of up to three bytes matches exactly where its three bytes do; a
// longer one is a candidate there.
struct BytePattern {
  explicit BytePattern(std::string_view text = {}, std::string_view fold = {});

  size_t size = 0;  // the text's length; it fits where size bytes are left
  size_t offset[3] = {0, 0, 0};
  char byte[3] = {0, 0, 0};
  char fold[3] = {0, 0, 0};
};

// What a marking pass finds besides a pattern's starts, in the same pass:
// where one byte stands (a line end, so that a walk finds the bounds of the
// lines it takes by bit scans), and whether either of two others does.
struct ByteMarks {
  char mark = '\n';
  uint64_t* marks = nullptr;  // bit j of marks[k]: the byte at from + 64 k + j is mark
  char stop[2] = {'\0', '\x1A'};
  bool stopped = false;  // set when a stop byte stands in the stretch (before size)
};

struct VectorScan {
  const char* name;
  // The first offset in [from, size) at which the pattern first, or second
  // when given, matches and fits in the data; size when there is none.
  size_t (*find_pattern)(const char* data, size_t size, size_t from, const BytePattern& first,
                         const BytePattern* second);
  // Marks the starts from + 64 k + j (k below words, j below 64) at which the
  // pattern first, or second when given, matches and fits in the data: bit j
  // of marks[k]; with second_marks, second's starts go there instead, in the
  // same pass. Starts at or past size are never marked. A walk over many hits
  // reads the marks of a stretch instead of searching again after each.
  // Gives back which words hold a mark of either pattern: bit k for word k
  // (words at most 64), so that a walk goes from one to the next at once.
  // With bytes, the offsets of the stretch below size that hold bytes->mark
  // are marked in bytes->marks the same way, and bytes->stopped is set when
  // one holds a stop byte (it is left as it was otherwise).
  uint64_t (*mark_pattern)(const char* data, size_t size, size_t from, const BytePattern& first,
                           const BytePattern* second, uint64_t* marks, uint64_t* second_marks,
                           size_t words, ByteMarks* bytes);
  // The first offset in [0, size) of the byte a or the byte b; size when
  // there is none.
  size_t (*find_either)(const char* data, size_t size, char a, char b);
};

// The widest form this processor runs.
const VectorScan& ChooseVectorScan();
// Every form this processor runs, the portable one first.
std::vector<const VectorScan*> RunnableVectorScans();

}  // namespace dialsift
