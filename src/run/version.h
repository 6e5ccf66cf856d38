// The program's version text: "1.04" and the byte 0xE1 (code page 437 shows
// it as a sharp s), written as these raw bytes wherever it appears.
#pragma once

#include <string_view>

namespace dialsift {

inline constexpr std::string_view kVersionText{"1.04\xE1", 5};

}  // namespace dialsift
