// The 40-column board name of a listed line, by the header column (after a
// header line in the same file) or by the longest field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialsift {

inline constexpr size_t kBoardNameWidth = 40;

// line: the upper-cased source line. name_column is moved in place by the
// header-column method and stays 1 or more; a column beyond the line's end
// leaves it alone and takes the longest field. The result is always exactly 40
// characters, upper case, filled with spaces on the right; never fails.
std::string ExtractBoardName(std::string_view line, bool header_line_seen, int16_t& name_column);

}  // namespace dialsift
