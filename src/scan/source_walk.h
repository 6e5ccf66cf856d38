// Visits every file matching the source pattern, in the order the lookup
// lists them, and hands each line to the number matcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift {

class FileSystem;
class NumberMatcher;

// What a walk did: the files the pattern matched, how many of them were
// read, and the host path of each one skipped because its name is the
// destination's.
struct WalkResult {
  size_t files_matched = 0;
  size_t files_read = 0;
  std::vector<std::string> skipped;
};

// Walks the pattern: its directory is resolved and listed once, and each
// listed file is opened by the host entry the listing found, and its
// beginning is marked in the listing before its lines are read. A listed name
// equal to the destination text is skipped.
// workers: how many files may be read and searched at the same time (1: one
// after the other on this thread). Whatever it is, the listing, the screen,
// the tables and any stop (and the file it concerns) are those of a walk in
// turn: workers open, read and search files in batches, and their results
// are applied here in walk order; a large file is split into pieces read at
// once, their results applied in file order.
// A file of at least two piece_bytes is split into pieces of that size, read
// by several workers at once.
inline constexpr uint64_t kPieceBytes = 8 * 1024 * 1024;
WalkResult WalkSourceFiles(FileSystem& files, std::string_view pattern,
                           std::string_view destination, NumberMatcher& matcher, size_t workers = 1,
                           uint64_t piece_bytes = kPieceBytes);

}  // namespace dialsift
