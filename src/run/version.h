// The program's version. The number is set once, as the project's VERSION in
// CMakeLists.txt, and reaches the code as DIALSIFT_VERSION.
#pragma once

#include <string_view>

#ifndef DIALSIFT_VERSION
#error "DIALSIFT_VERSION is defined by the build (target dialsift_run)"
#endif

namespace dialsift {

// The version number as plain text, "1.04".
inline constexpr std::string_view kVersionNumber{DIALSIFT_VERSION};

// The version text of the banner and the smart-mode run header: the number and
// the byte 0xE1 (code page 437 shows it as a sharp s), written as raw bytes.
inline constexpr std::string_view kVersionText{DIALSIFT_VERSION "\xE1"};

static_assert(kVersionText.size() == kVersionNumber.size() + 1);

}  // namespace dialsift
