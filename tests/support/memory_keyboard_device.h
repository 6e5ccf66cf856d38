// The keyboard device of the tests: a fixed input, all of it typed ahead.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/keyboard_device.h"

namespace dialsift {

// Serves a fixed input, all of it typed ahead; records modes, discards and
// pauses. For tests.
class MemoryKeyboardDevice : public KeyboardDevice {
 public:
  explicit MemoryKeyboardDevice(std::string in = {}) : input(std::move(in)) {}
  bool Redirected() const override { return redirected; }
  int ReadByte() override {
    return next < input.size() ? static_cast<unsigned char>(input[next++]) : kEnd;
  }
  int ReadByteWithin(int) override { return ReadByte(); }
  void DiscardTypeahead() override {
    discarded += input.substr(next, typeahead_end > next ? typeahead_end - next : 0);
    if (typeahead_end > next) next = typeahead_end;
  }
  void SetMode(KeyboardMode m) override { mode = m; }
  KeyboardMode Mode() const override { return mode; }
  void Pause(int milliseconds) override { paused += milliseconds; }
  void Suspend() override { ++suspends; }

  std::string input;
  size_t next = 0;
  bool redirected = true;
  size_t typeahead_end = 0;  // DiscardTypeahead drops the input up to here
  std::string discarded;
  KeyboardMode mode = KeyboardMode::kNormal;
  int paused = 0;
  int suspends = 0;
};

}  // namespace dialsift
