/*
 * Gathers device bytes in bytes_ until DecodeKey finds a whole key in them; bytes left over after
 * one key stay there and are decoded before the device is read again.
 */
#include "screen/key_reader.h"

#include "platform/keyboard_device.h"

namespace dialsift {

std::optional<DecodedKey> KeyReader::Next() {
  if (bytes_.empty()) {
    int byte = idle_ ? device_.ReadByteWithin(kIdleMs) : device_.ReadByte();
    while (byte == KeyboardDevice::kTimedOut) {
      idle_();
      byte = device_.ReadByteWithin(kIdleMs);
    }
    if (byte < 0) return std::nullopt;
    bytes_ += static_cast<char>(byte);
  }
  DecodedKey key = DecodeKey(bytes_, false);
  while (key.key == Key::kIncomplete) {
    int byte = device_.ReadByteWithin(kSequenceWaitMs);
    // A timeout or the end of the input adds no byte but makes the decode final, so a lone ESC
    // comes out as the Esc key and the loop ends.
    if (byte >= 0) bytes_ += static_cast<char>(byte);
    key = DecodeKey(bytes_, byte < 0);
  }
  bytes_.erase(0, key.length);
  return key;
}

bool KeyReader::Pending() {
  if (!bytes_.empty()) return true;
  int byte = device_.ReadByteWithin(0);
  if (byte < 0) return false;
  bytes_ += static_cast<char>(byte);
  return true;
}

}  // namespace dialsift
