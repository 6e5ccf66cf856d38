// Visits every file matching the source pattern, in the order the lookup
// lists them, and hands each line to the number matcher.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialsift {

class FileSystem;
class NumberMatcher;

// Walks the pattern: its directory is resolved and listed once, and each
// listed file is opened by the host entry the listing found, and its
// beginning is marked in the listing before its lines are read. A listed name
// equal to the destination text is skipped. Gives the number of files read.
// workers: how many files may be read and searched at the same time (1: one
// after the other on this thread). Whatever it is, the listing, the screen,
// the tables and any stop (and the file it concerns) are those of a walk in
// turn: workers open, read and search files in batches, and their results
// are applied here in walk order.
size_t WalkSourceFiles(FileSystem& files, std::string_view pattern, std::string_view destination,
                       NumberMatcher& matcher, size_t workers = 1);

}  // namespace dialsift
