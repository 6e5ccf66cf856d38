// The first occurrence of a short text in a line: the matcher's search for the
// area code, run on every line, so it compares 16 positions at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialsift {

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle is found at 0.
size_t FindFirstOccurrence(std::string_view haystack, std::string_view needle);

}  // namespace dialsift
