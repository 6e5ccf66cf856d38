/*
 * Leaves the editing to the terminal: shows the prompt, collects bytes in line-entry mode up to a
 * line end, then lets the console go on after the answer.
 */
#include "screen/line_keyboard.h"

#include <string>

#include "platform/console_device.h"
#include "platform/error_stop.h"
#include "platform/keyboard_device.h"
#include "screen/cp437.h"
#include "screen/key_wait.h"
#include "screen/line_editor.h"
#include "screen/plain_console.h"

namespace dialsift {
namespace {

constexpr CodeAddress kReadAt = CodeAddress::Named("screen.line-read");

}  // namespace

KeyboardLine LineKeyboard::ReadLine() {
  if (prompt_terminal_) {
    std::string prompt;
    // The pending text must be taken before the Flush below, which empties it.
    AppendCp437(prompt, console_.PendingText());
    prompt_terminal_->Write(prompt);
  }
  console_.Flush();
  KeyboardLine line;
  {
    KeyboardModeScope entry(device_, KeyboardMode::kLineEntry);
    for (;;) {
      int byte = device_.ReadByte();
      // Tested before the check for negative values, so that Ctrl-C gives a broken line and not an
      // error stop.
      if (byte == KeyboardDevice::kInterrupted) {
        console_.WriteText("*Break*");
        if (prompt_terminal_) prompt_terminal_->Write("\n");
        line.broken = true;
        return line;
      }
      if (byte < 0) throw ErrorStop(msg::kInputPastEnd, kReadAt);
      if (byte == '\n' || byte == '\r') break;
      // Characters beyond the limit are still read up to the line end, so they cannot turn up in
      // the next answer.
      if (line.text.size() < LineEditor::kMaxLength) line.text += static_cast<char>(byte);
    }
  }
  if (typing_shown_) {
    console_.LineEndShown();
  } else {
    console_.WriteText(line.text);
    console_.LineEnd();
  }
  return line;
}

void LineKeyboard::WaitForKey() { WaitForKeyPress(console_, device_); }

}  // namespace dialsift
