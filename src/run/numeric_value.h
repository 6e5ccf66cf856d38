// The numeric reading of a text, as the area code check uses it.
#pragma once

#include <string_view>

namespace dialsift {

// Reads a number from the front of text: "&H1F", "&O17" and "&17" as whole
// numbers in base 16 or 8; otherwise a decimal with optional sign, point and
// E or D exponent, blanks ignored inside. Reading stops at the first character
// that does not fit; no digit gives 0. Stops the run with "Overflow" when the
// value lies beyond the double range.
double NumericValue(std::string_view text);

}  // namespace dialsift
