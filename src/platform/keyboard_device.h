// The standard input: bytes, and whether it is redirected.
#pragma once

#include <string>

namespace dialsift {

class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // True when the standard input is not a terminal.
  virtual bool Redirected() const = 0;
  // The next byte, or -1 at the end of the input. Blocks.
  virtual int ReadByte() = 0;
};

// Serves a fixed input; for tests.
class MemoryKeyboardDevice : public KeyboardDevice {
 public:
  explicit MemoryKeyboardDevice(std::string in = {}) : input(std::move(in)) {}
  bool Redirected() const override { return redirected; }
  int ReadByte() override {
    return next < input.size() ? static_cast<unsigned char>(input[next++]) : -1;
  }

  std::string input;
  size_t next = 0;
  bool redirected = true;
};

}  // namespace dialsift
