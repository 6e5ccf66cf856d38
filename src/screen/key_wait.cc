/*
 * Shows the message, then waits in raw mode for one key through a temporary KeyReader whose idle
 * call flushes the console.
 */
#include "screen/key_wait.h"

#include "platform/keyboard_device.h"
#include "screen/console.h"
#include "screen/key_reader.h"

namespace dialsift {

void WaitForKeyPress(Console& console, KeyboardDevice& device) {
  console.LineEnd();
  console.WriteText("Hit any key to return to system");
  console.Flush();
  {
    KeyboardModeScope raw(device, KeyboardMode::kRaw);
    device.Pause(kKeyWaitPauseMs);
    // Discarding comes after the pause, so keys hit during it do not count either.
    device.DiscardTypeahead();
    KeyReader(device, [&console] { console.Flush(); }).Next();
  }
  console.LineEnd();
  console.Flush();
}

}  // namespace dialsift
