// Text for a terminal that reads UTF-8 (a POSIX standard error): what a line
// may hold so that no byte of a name or of typed text can steer the terminal.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

// The text with every control character (C0, DEL, and C1 in its UTF-8 form
// U+0080 to U+009F) and every byte that is not part of valid UTF-8 (a lone
// 0x9B, an overlong or cut-short sequence, a surrogate) written as \xNN, one
// per byte; valid UTF-8 text passes unchanged.
std::string Utf8Shown(std::string_view text);

}  // namespace dialsift
