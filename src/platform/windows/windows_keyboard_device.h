// The standard input of the process on Windows. A console is read as input
// records: each key pressed becomes the bytes a terminal sends for it (the
// characters in the code page, the cursor and editing keys as VT sequences),
// so that the same key decoder and line editor take them. Anything else is
// read as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keyboard_device.h"

namespace dialsift {

// The bytes a terminal would send for one key-down record (virtual key, scan
// code, character, repeat count), a character as the code page's byte; empty
// for keys that send nothing of their own (Shift, Ctrl, Alt and the like). A
// record without a virtual key or a character is known by its scan code.
std::string WindowsKeyBytes(uint16_t virtual_key, uint16_t scan_code, char16_t character,
                            int repeat, unsigned code_page);

class WindowsKeyboardDevice : public KeyboardDevice {
 public:
  // code_page: the program's bytes, which typed characters become.
  explicit WindowsKeyboardDevice(unsigned code_page);
  // Puts back the console mode the program found.
  ~WindowsKeyboardDevice() override;

  // Redirection is what GetConsoleMode says.
  bool Redirected() const override { return !console_; }
  int ReadByte() override { return Next(-1); }
  int ReadByteWithin(int milliseconds) override { return Next(milliseconds); }
  void DiscardTypeahead() override;
  // kRaw takes Ctrl-C and Ctrl-Break as the byte 3. In kNormal and kQuiet
  // they go to the process's other handlers (the scan keeps the listing).
  void SetMode(KeyboardMode mode) override;
  KeyboardMode Mode() const override { return mode_; }
  void Pause(int milliseconds) override;

 private:
  int Next(int milliseconds);
  // Reads what is there, waiting at most the time (negative: without
  // limit). Gives 0, or kEnd / kTimedOut.
  int Fill(int milliseconds);
  int FillFromRecords(int milliseconds);

  void* input_;
  unsigned code_page_;
  bool console_ = false;
  unsigned long found_mode_ = 0;
  KeyboardMode mode_ = KeyboardMode::kNormal;
  std::string bytes_;  // read but not yet given
  size_t next_ = 0;
};

}  // namespace dialsift
