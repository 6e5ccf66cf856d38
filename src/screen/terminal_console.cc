#include "screen/terminal_console.h"

#include <algorithm>
#include <string>

#include "platform/console_device.h"

namespace dialsift {

TerminalConsole::TerminalConsole(ConsoleDevice& device, std::chrono::milliseconds interval)
    : device_(device),
      interval_(interval),
      last_frame_(std::chrono::steady_clock::now()),
      cells_(device.Cells()),
      renderer_(!device.NoColour()),
      cell_renderer_(!device.NoColour()) {
  FitTerminal();
}

void TerminalConsole::FitTerminal() {
  int columns = ScreenConsole::kColumns;
  int rows = ScreenConsole::kRows;
  if (!device_.Size(columns, rows)) {
    columns = ScreenConsole::kColumns;
    rows = ScreenConsole::kRows;
  }
  terminal_rows_ = std::max(rows, 1);
  rows = std::clamp(rows, 1, ScreenConsole::kRows);
  renderer_.Fit(rows, columns);
  cell_renderer_.Fit(rows, columns);
  // Should a signal end the program: default colours, the cursor shown, and
  // the shell's prompt below the screen.
  device_.SetResetSequence("\x1b[0m\x1b[?25h\x1b[" + std::to_string(rows) + ";1H\r\n");
}

void TerminalConsole::ClearWindow() {
  screen_.ClearWindow();
  Changed();
}

void TerminalConsole::SetColour(int foreground, int background) {
  screen_.SetColour(foreground, background);
}

void TerminalConsole::SetCursor(int row, int column) { screen_.SetCursor(row, column); }

void TerminalConsole::SetWindow(int top, int bottom) { screen_.SetWindow(top, bottom); }

void TerminalConsole::SetWholeScreenWindow() { screen_.SetWholeScreenWindow(); }

void TerminalConsole::WriteText(std::string_view text) {
  screen_.WriteText(text);
  Changed();
}

void TerminalConsole::LineEnd() {
  screen_.LineEnd();
  Changed();
}

void TerminalConsole::Flush() {
  if (left_) return;
  if (device_.TakeResize()) FitTerminal();
  if (cells_) {
    cell_renderer_.Frame(screen_, *cells_);
  } else {
    renderer_.Frame(screen_, frame_);
    if (!frame_.empty()) device_.Write(frame_);
    frame_.clear();
  }
  last_frame_ = std::chrono::steady_clock::now();
}

void TerminalConsole::LeaveScreen() {
  if (left_) return;
  Flush();
  left_ = true;
  const int cursor_row = screen_.CursorRow() + (screen_.CursorColumn() > 1 ? 1 : 0);
  const int below = std::max(screen_.LastShownRow() + 1, cursor_row);
  if (cells_) {
    // One past the bottom row makes the console move up one row.
    cells_->PlaceCursor(std::min(below, terminal_rows_ + 1), 1);
  } else {
    std::string out = "\x1b[0m\x1b[";
    out += std::to_string(std::min(below, terminal_rows_));
    out += ";1H";
    if (below > terminal_rows_) out += "\r\n";  // the screen moves up one row
    out += "\x1b[?25h";
    device_.Write(out);
  }
  // Done: a signal from now on has nothing to put back on the display.
  device_.SetResetSequence("");
}

void TerminalConsole::Beep() { device_.Write("\a"); }

void TerminalConsole::Changed() {
  if (std::chrono::steady_clock::now() - last_frame_ >= interval_) Flush();
}

}  // namespace dialsift
