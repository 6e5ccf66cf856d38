// Property checks of the fuzz targets. A failed check names itself and aborts,
// so libFuzzer keeps the input as a finding and the corpus replay fails.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace dialsift {

inline bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// Terminal output with the screen's own CSI sequences (ESC [ parameters
// final) taken out holds no control byte but the bell and line ends: no byte
// of a file or of the keyboard reaches the terminal raw.
inline void CheckTerminalOutput(std::string_view out) {
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b') {
      FUZZ_CHECK(i + 1 < out.size() && out[i + 1] == '[');
      i += 2;
      while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x3F) ++i;
      FUZZ_CHECK(i < out.size() && out[i] >= 0x40 && out[i] <= 0x7E);
      continue;
    }
    FUZZ_CHECK(!IsControlByte(out[i]) || out[i] == '\a' || out[i] == '\r' || out[i] == '\n');
  }
}

}  // namespace dialsift
