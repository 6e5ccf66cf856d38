// The standard input of the process, read through a buffer; when it is a
// terminal, its modes are set here and restored on every way out.
#pragma once

#include <cstddef>

#include "platform/keyboard_device.h"

namespace dialsift {

class PosixKeyboardDevice : public KeyboardDevice {
 public:
  PosixKeyboardDevice();
  // Puts back the terminal mode the program found.
  ~PosixKeyboardDevice() override;

  bool Redirected() const override { return redirected_; }
  // A read error (a terminal that hung up) counts as the end of the input.
  int ReadByte() override;
  int ReadByteWithin(int milliseconds) override;
  void DiscardTypeahead() override;
  void SetMode(KeyboardMode mode) override;
  KeyboardMode Mode() const override { return mode_; }
  void Pause(int milliseconds) override;
  // Sends SIGTSTP to the job, as the terminal does outside raw mode.
  void Suspend() override;

 private:
  // Reads what is there into the buffer, waiting at most the time (negative:
  // without limit). Gives 0, or kEnd / kTimedOut.
  int Fill(int milliseconds);

  bool redirected_;
  KeyboardMode mode_ = KeyboardMode::kNormal;
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

}  // namespace dialsift
