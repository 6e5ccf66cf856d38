// Visits every file matching the source pattern, in the order the lookup
// lists them, and hands each line to the number matcher.
#pragma once

#include <string_view>

namespace dialsift {

class FileSystem;
class NumberMatcher;
struct ListingTargets;

// The pattern up to and including its last '\' or '/', or the ':' of a leading
// drive, whichever comes last; listed names are opened behind it.
std::string_view SourceDirectoryPrefix(std::string_view pattern);

// The three section-header lines (80 '=', "SOURCE FILE - " and the name,
// 80 '-') to the listing, then to the screen.
void WriteSourceSectionHeader(ListingTargets& targets, std::string_view name);

// Walks the pattern; a listed name equal to the destination text is skipped.
void WalkSourceFiles(FileSystem& files, std::string_view pattern, std::string_view destination,
                     NumberMatcher& matcher);

}  // namespace dialsift
