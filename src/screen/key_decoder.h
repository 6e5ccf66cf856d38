// The keys of the keyboard line, decoded from the bytes a terminal sends:
// the usual VT sequences (CSI and SS3 forms) for the cursor and editing keys.
// An ESC starts a sequence only when the bytes after it complete one; else it
// is the Esc key and those bytes are keys of their own, so that Esc typed
// fast (or pasted) before "O" or "[" is still Esc.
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
  kSuspend,     // Ctrl-Z
  kIgnored,     // any other key or sequence
  kIncomplete,  // the bytes so far begin a sequence; more are needed
};

struct DecodedKey {
  Key key = Key::kIgnored;
  char byte = 0;      // the byte of kCharacter
  size_t length = 0;  // bytes taken
};

// Decodes the first key of bytes (not empty). A complete sequence is ESC O and
// one of the SS3 letters (A B C D F H P Q R S), or ESC [, parameter bytes
// (0x30 to 0x3F), intermediate bytes (0x20 to 0x2F) and a final byte (0x40 to
// 0x7E), at most 16 bytes; one the decoder has no key for is kIgnored. When
// final is false, a prefix of a sequence gives kIncomplete; when true (no more
// bytes came in time), or when the bytes cannot complete a sequence, the ESC
// is the Esc key (length 1).
DecodedKey DecodeKey(std::string_view bytes, bool final);

}  // namespace dialsift
