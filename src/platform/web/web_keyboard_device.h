// The page's terminal as the standard input: the bytes its keys send, read
// through the same key decoder and line editor as a POSIX terminal's. A wait
// for a key lets the page run meanwhile.
#pragma once

#include "platform/keyboard_device.h"

namespace dialsift {

class WebKeyboardDevice : public KeyboardDevice {
 public:
  bool Redirected() const override { return false; }
  // The terminal never ends: waits until a key comes.
  int ReadByte() override;
  int ReadByteWithin(int milliseconds) override;
  void DiscardTypeahead() override;
  // In raw mode Ctrl-C is a key; otherwise it is the break (StopSignals).
  void SetMode(KeyboardMode mode) override;
  KeyboardMode Mode() const override { return mode_; }
  void Pause(int milliseconds) override;

 private:
  KeyboardMode mode_ = KeyboardMode::kNormal;
};

}  // namespace dialsift
