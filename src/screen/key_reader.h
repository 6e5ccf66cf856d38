// Reads whole keys from a terminal keyboard: the bytes of a VT sequence are
// gathered, and an ESC with nothing after it within a moment is the Esc key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "screen/key_decoder.h"

namespace dialsift {

class KeyboardDevice;

class KeyReader {
 public:
  // How long the rest of a sequence may take to arrive after its first byte.
  static constexpr int kSequenceWaitMs = 50;
  // How often the screen is looked after while no key comes.
  static constexpr int kIdleMs = 100;

  // idle, when given, is called every kIdleMs while the reader waits for a
  // key, so that a resized or resumed terminal is redrawn during a prompt or
  // a wait.
  explicit KeyReader(KeyboardDevice& device, std::function<void()> idle = {})
      : device_(device), idle_(std::move(idle)) {}
  // The next key; blocks. Empty when the input has ended (or was interrupted).
  std::optional<DecodedKey> Next();
  // True when another key has already been typed.
  bool Pending();

 private:
  KeyboardDevice& device_;
  std::function<void()> idle_;
  std::string bytes_;  // read but not yet decoded
};

}  // namespace dialsift
