// Matching of a bare host name against the last component of a lookup pattern.
#pragma once

#include <string_view>

namespace dialsift {

// True when name matches pattern, ignoring the case of a-z: '*' matches any
// run of characters (dots included), '?' exactly one. A pattern ending in ".*"
// or "." also matches a name without a dot when the rest of the pattern does
// ("*.*" matches every name, "A*.*" matches ABC, "*." only names without a
// dot). An empty pattern (a pattern ending in a separator) matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace dialsift
