/*
 * Tries the whole pattern first and, only for a name without a dot, tries again with a trailing
 * ".*" or "." cut off.
 */
#include "platform/wildcard_match.h"

#include "platform/pc_name.h"

namespace dialsift {
namespace {

bool SameChar(char a, char b) { return SameNameIgnoringCase({&a, 1}, {&b, 1}); }

// '*' and '?' glob with backtracking to the last '*': linear in practice.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameChar(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last '*' takes one more character: for "*bc" on "abbc", b matches at 1, c fails at 2,
      // and resume goes from 1 to 2, where "bc" fits.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return true;
  if (Glob(pattern, name)) return true;
  if (name.find('.') != std::string_view::npos) return false;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    // For "A*.*" and ABC the first try finds no dot to match; this one runs "A*" and succeeds.
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  if (pattern.back() == '.') return Glob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

}  // namespace dialsift
