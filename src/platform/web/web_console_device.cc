/*
 * Passes the screen's text, size queries and resize checks on to the page's functions, and hands
 * the reset bytes to the break handling, which copies them into its own buffer.
 */
#include "platform/web/web_console_device.h"

#include "platform/web/web_page.h"
#include "platform/web/web_process.h"

namespace dialsift {

void WebConsoleDevice::Write(std::string_view bytes) {
  if (!bytes.empty()) dialsift_web_write(bytes.data(), bytes.size());
}

bool WebConsoleDevice::Size(int& columns, int& rows) const {
  columns = dialsift_web_columns();
  rows = dialsift_web_rows();
  // Both outputs are set even when the result is false.
  return columns > 0 && rows > 0;
}

void WebConsoleDevice::SetResetSequence(std::string_view bytes) { SetWebScreenReset(bytes); }

bool WebConsoleDevice::TakeResize() { return dialsift_web_take_resize() != 0; }

}  // namespace dialsift
