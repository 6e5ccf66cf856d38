// The console operations every screen is drawn with. Rows and columns are
// 1-based on an 80 x 25 screen; colours are the PC's 16 (a background shows as
// its low three bits). The plain form writes each text on a line of its own;
// the terminal form draws an 80 x 25 model. Neither can fail.
#pragma once

#include <string_view>

namespace dialsift {

class Console {
 public:
  virtual ~Console() = default;
  // Blanks the text window in the current colour; cursor to (top, 1).
  virtual void ClearWindow() = 0;
  virtual void SetColour(int foreground, int background) = 0;
  virtual void SetCursor(int row, int column) = 0;
  // Rows top to bottom become the text window; cursor to (top, 1).
  virtual void SetWindow(int top, int bottom) = 0;
  // Rows 1 to 25 become the text window; cursor to (1, 1).
  virtual void SetWholeScreenWindow() = 0;
  // Single-byte text at the cursor, wrapping at column 80, scrolling in the
  // window; no line end is added.
  virtual void WriteText(std::string_view text) = 0;
  // Cursor to column 1 of the next row, scrolling on the window's bottom row.
  virtual void LineEnd() = 0;
  // Everything drawn so far reaches the device.
  virtual void Flush() = 0;
  // The run is over: everything drawn reaches the device, and the cursor goes
  // below what the screen shows with the colours reset, so that what follows
  // (standard error, the shell's prompt) starts on a blank row. Nothing is
  // drawn after it.
  virtual void LeaveScreen() { Flush(); }
};

}  // namespace dialsift
