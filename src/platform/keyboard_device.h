// The standard input: bytes, whether it is redirected and, when it is a
// terminal, the terminal modes the prompts need.
#pragma once

namespace dialsift {

// How a terminal on the standard input treats what is typed.
enum class KeyboardMode {
  kNormal,  // as the program found it
  kQuiet,   // no echo, keys passed on at once; Ctrl-C still stops the program
  kRaw,     // every key passed on as bytes, Ctrl-C and Ctrl-Z included
};

class KeyboardDevice {
 public:
  // ReadByte results besides a byte 0 to 255.
  static constexpr int kEnd = -1;       // the input has ended
  static constexpr int kTimedOut = -3;  // nothing came within the time

  virtual ~KeyboardDevice() = default;
  // True when the standard input is not a terminal.
  virtual bool Redirected() const = 0;
  // The next byte, or kEnd. Blocks.
  virtual int ReadByte() = 0;
  // As ReadByte, but gives kTimedOut when no byte came within the time.
  virtual int ReadByteWithin(int milliseconds) = 0;
  // Drops every byte typed but not yet read.
  virtual void DiscardTypeahead() = 0;
  // Sets the terminal mode; does nothing when the input is redirected. The
  // mode the program found is restored on every way out of the program.
  virtual void SetMode(KeyboardMode mode) = 0;
  virtual KeyboardMode Mode() const = 0;
  // Waits the given time.
  virtual void Pause(int milliseconds) = 0;
  // Stops the program's job as Ctrl-Z does at a terminal that turns it into a
  // signal, where the host has job control; returns once the job goes on.
  virtual void Suspend() {}
};

// Holds a terminal mode for a scope and puts the previous one back.
class KeyboardModeScope {
 public:
  KeyboardModeScope(KeyboardDevice& device, KeyboardMode mode)
      : device_(device), previous_(device.Mode()) {
    device_.SetMode(mode);
  }
  ~KeyboardModeScope() { device_.SetMode(previous_); }
  KeyboardModeScope(const KeyboardModeScope&) = delete;
  KeyboardModeScope& operator=(const KeyboardModeScope&) = delete;

 private:
  KeyboardDevice& device_;
  KeyboardMode previous_;
};

}  // namespace dialsift
