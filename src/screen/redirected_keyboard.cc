/*
 * Takes each answer from the input byte by byte up to a line end, then writes it to the console,
 * as no terminal echoes it.
 */
#include "screen/redirected_keyboard.h"

#include "platform/error_stop.h"
#include "platform/keyboard_device.h"
#include "screen/console.h"
#include "screen/line_editor.h"

namespace dialsift {
namespace {

constexpr CodeAddress kReadAt = CodeAddress::Named("screen.redirected-read");

}  // namespace

KeyboardLine RedirectedKeyboard::ReadLine() {
  KeyboardLine line;
  int byte = device_.ReadByte();
  // The LF of a CR LF is dropped on the next call, so that an answer ended by CR never waits for
  // another byte; kept, it would count as an empty answer.
  if (skip_lf_ && byte == '\n') byte = device_.ReadByte();
  skip_lf_ = false;
  for (;; byte = device_.ReadByte()) {
    if (byte < 0) throw ErrorStop(msg::kInputPastEnd, kReadAt);
    if (byte == '\r' || byte == '\n') break;
    // As at the keyboard, characters beyond the longest answer are refused.
    if (line.text.size() < LineEditor::kMaxLength) line.text += static_cast<char>(byte);
  }
  skip_lf_ = byte == '\r';
  console_.WriteText(line.text);
  console_.LineEnd();
  return line;
}

}  // namespace dialsift
