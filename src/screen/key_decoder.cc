/*
 * Turns the front of a byte buffer into one key and the number of bytes it covers. Ordinary and
 * control bytes stand alone, while ESC may open an SS3 or CSI sequence that is followed to its
 * final byte. A sequence cut short gives kIncomplete, or Escape for the ESC alone when final is
 * set.
 */
#include "screen/key_decoder.h"

#include <algorithm>

namespace dialsift {
namespace {

constexpr char kEsc = '\x1b';
constexpr size_t kLongestSequence = 16;
// The letters of the SS3 sequences terminals send: the arrows, End, Home and
// the keys F1 to F4.
constexpr std::string_view kSs3Letters = "ABCDFHPQRS";

// The key of a CSI or SS3 sequence from its final byte and first parameter.
Key SequenceKey(char final_byte, int parameter) {
  // Sequences without a key here, such as the up arrow's 'A', are still consumed whole as
  // kIgnored, so their letters are not taken for typing.
  switch (final_byte) {
    case 'C':
      return Key::kRight;
    case 'D':
      return Key::kLeft;
    case 'H':
      return Key::kHome;
    case 'F':
      return Key::kEnd;
    case '~':
      switch (parameter) {
        case 1:
        case 7:
          return Key::kHome;
        case 2:
          return Key::kInsert;
        case 3:
          return Key::kDelete;
        case 4:
        case 8:
          return Key::kEnd;
        default:
          return Key::kIgnored;
      }
    default:
      return Key::kIgnored;
  }
}

DecodedKey ControlKey(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return {Key::kEnter, 0, 1};
    case 0x7F:
    case 0x08:
      return {Key::kBackspace, 0, 1};
    case 0x03:
      return {Key::kBreak, 0, 1};
    case 0x1A:
      return {Key::kSuspend, 0, 1};
    case 0x01:
      return {Key::kHome, 0, 1};  // Ctrl-A
    case 0x05:
      return {Key::kEnd, 0, 1};  // Ctrl-E
    case 0x02:
      return {Key::kLeft, 0, 1};  // Ctrl-B
    case 0x06:
      return {Key::kRight, 0, 1};  // Ctrl-F
    default:
      return {Key::kIgnored, 0, 1};
  }
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool final) {
  // bytes must not be empty: the first one is read unchecked.
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first != kEsc) {
    if ((first >= 0x20 && first < 0x7F) || first >= 0x80) return {Key::kCharacter, bytes[0], 1};
    return ControlKey(first);
  }
  // Covers just the ESC, leaving the bytes after it to be decoded as keys themselves.
  const DecodedKey escape{Key::kEscape, 0, 1};
  const DecodedKey more{final ? Key::kEscape : Key::kIncomplete, 0, final ? 1 : bytes.size()};
  if (bytes.size() == 1) return more;
  char introducer = bytes[1];
  if (introducer == 'O') {  // SS3: ESC O letter
    if (bytes.size() == 2) return more;
    if (kSs3Letters.find(bytes[2]) == std::string_view::npos) return escape;
    return {SequenceKey(bytes[2], 0), 0, 3};
  }
  if (introducer != '[') return escape;
  // CSI: ESC [ parameters, intermediates, final byte.
  int parameter = 0;
  bool first_parameter = true;
  bool intermediates = false;
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) return {SequenceKey(bytes[i], parameter), 0, i + 1};
    if (byte >= 0x20 && byte <= 0x2F) {
      intermediates = true;
    } else if (byte < 0x30 || byte > 0x3F || intermediates) {
      return escape;  // no sequence after all
    } else if (byte == ';') {
      first_parameter = false;
    } else if (byte >= '0' && byte <= '9') {
      // ESC [ 3 ; 5 ~ keeps the 3, skips the 5 and gives kDelete over 6 bytes. The cap keeps a
      // long run of digits from overflowing the int.
      if (first_parameter) parameter = std::min(parameter * 10 + (byte - '0'), 9999);
    }
  }
  // No final byte within 16 bytes: settling for Escape stops endless input from staying
  // incomplete.
  if (bytes.size() >= kLongestSequence) return escape;
  return more;
}

}  // namespace dialsift
