// The standard output of the process on Windows, or its standard error (which
// shows the prompts when the output goes to a file). On a console the screen
// is drawn as cells in the console's own buffer, in the view at the top left
// of the console window; anything else is written as text of the code page.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console_device.h"
#include "platform/host_error_kind.h"

namespace dialsift {

class WindowsConsoleDevice : public ConsoleDevice, private CellDisplay {
 public:
  // stream: 1 for the standard output, 2 for the standard error.
  explicit WindowsConsoleDevice(unsigned code_page, int stream = 1);

  // On a console the UTF-8 text is written as characters; elsewhere as the
  // program's bytes (the code page's text) with CR LF line ends. A failing output loses what
  // cannot be written: the console never stops the run.
  void Write(std::string_view bytes) override;
  // Redirection is what GetConsoleMode says: the null device and a file
  // are not a console, whatever kind of device they are.
  bool Redirected() const override { return !console_; }
  // The console window's size.
  bool Size(int& columns, int& rows) const override;
  bool CanShowScreen() const override { return console_; }
  // The bytes are for a terminal: the console's reset is its own (see
  // ResetWindowsConsoleScreen), armed by any bytes, disarmed by none.
  void SetResetSequence(std::string_view bytes) override;
  // True once after the console window changed its size.
  bool TakeResize() override;
  bool NoColour() const override;
  CellDisplay* Cells() override { return console_ ? this : nullptr; }
  // The first failed write's error; none while every write went out.
  HostError WriteError() const { return write_error_; }

 private:
  void ClearView() override;
  void DrawRow(int row, const ConsoleCell* cells, int count) override;
  void PlaceCursor(int row, int column) override;

  void* handle_;
  unsigned code_page_;
  bool last_was_cr_ = false;  // the last byte written out was a CR
  bool console_ = false;
  bool failed_ = false;
  HostError write_error_;
  // The top left of the view in the console's buffer, taken at the start.
  int16_t left_ = 0;
  int16_t top_ = 0;
  // The window's size when last looked at.
  int columns_ = 0;
  int rows_ = 0;
};

// Puts the console back in order when the program ends in the middle of a
// screen (Ctrl-C during the scan): the colours it had and the cursor on a
// fresh line below the view. Does nothing when no screen was drawn.
void ResetWindowsConsoleScreen();

}  // namespace dialsift
