/*
 * Maps the keyboard device onto the page's key functions; blocking and timed reads share one call
 * and differ in the wait they pass.
 */
#include "platform/web/web_keyboard_device.h"

#include <emscripten.h>

#include "platform/web/web_page.h"

namespace dialsift {

int WebKeyboardDevice::ReadByte() { return dialsift_web_read_key(-1); }

int WebKeyboardDevice::ReadByteWithin(int milliseconds) {
  // A negative wait would mean no limit to the page, so it becomes 0.
  const int byte = dialsift_web_read_key(milliseconds < 0 ? 0 : milliseconds);
  return byte < 0 ? kTimedOut : byte;
}

void WebKeyboardDevice::DiscardTypeahead() { dialsift_web_discard_keys(); }

void WebKeyboardDevice::SetMode(KeyboardMode mode) {
  mode_ = mode;
  dialsift_web_set_raw(mode == KeyboardMode::kRaw ? 1 : 0);
}

void WebKeyboardDevice::Pause(int milliseconds) { emscripten_sleep(milliseconds); }

}  // namespace dialsift
