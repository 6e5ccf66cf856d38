// The smart listing: a 124-byte run header and one 54-character line per board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialsift {

// How the run header begins, whatever the version: a bare CR, then the
// words before the version text.
inline constexpr std::string_view kSmartRunHeaderStart = "\rDialsift Version ";

// The run header's exact bytes for a version text (the version number and the
// byte 0xE1 after it, as the run writes it).
std::string SmartRunHeader(std::string_view version);
// The board's BoardName followed by "(AAA) EEE-NNNN" from the ten digits as
// they stand in the line. name_column may be moved (see ExtractBoardName).
std::string FormatSmartLine(std::string_view line, bool header_line_seen, int16_t& name_column,
                            std::string_view ten_digits);

}  // namespace dialsift
