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

void TerminalConsole::Beep() { device_.Write("\a"); }

void TerminalConsole::Changed() {
  if (std::chrono::steady_clock::now() - last_frame_ >= interval_) Flush();
}

}  // namespace dialsift
