// The keys of the keyboard line, decoded from the bytes a terminal sends:
// the usual VT sequences (CSI and SS3 forms) for the cursor and editing keys.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialsift {

enum class Key {
  kCharacter,  // a byte to enter: 0x20 to 0x7E, or 0x80 and above
  kEnter,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kInsert,
  kEscape,
  kBreak,       // Ctrl-C
  kIgnored,     // any other key or sequence
  kIncomplete,  // the bytes so far begin a sequence; more are needed
};

struct DecodedKey {
  Key key = Key::kIgnored;
  char byte = 0;      // the byte of kCharacter
  size_t length = 0;  // bytes taken
};

// Decodes the first key of bytes (not empty). When final is false, a prefix of
// a sequence gives kIncomplete; when true (no more bytes came in time), a lone
// ESC is the Esc key and a cut-off sequence is ignored.
DecodedKey DecodeKey(std::string_view bytes, bool final);

}  // namespace dialsift
