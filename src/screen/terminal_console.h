// The console on a terminal of at least 80 x 24: the screen model, drawn by
// the VT renderer, or by the cell renderer on a console drawn as cells (row
// 25, blank in every screen of a run, only when it fits).
// Updates are coalesced: a change is drawn once the interval has passed since
// the last frame, and everything is drawn at Flush. A terminal resized during
// the run is redrawn in full at the next frame, clipped to what fits; with
// NO_COLOR the screen is drawn without colours.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "screen/cell_renderer.h"
#include "screen/console.h"
#include "screen/screen_console.h"
#include "screen/vt_renderer.h"

namespace dialsift {

class CellDisplay;
class ConsoleDevice;

class TerminalConsole : public Console {
 public:
  // The shortest time between two frames drawn for changes.
  static constexpr std::chrono::milliseconds kFrameInterval{10};

  explicit TerminalConsole(ConsoleDevice& device,
                           std::chrono::milliseconds interval = kFrameInterval);

  void ClearWindow() override;
  void SetColour(int foreground, int background) override;
  void SetCursor(int row, int column) override;
  void SetWindow(int top, int bottom) override;
  void SetWholeScreenWindow() override;
  void WriteText(std::string_view text) override;
  void LineEnd() override;
  // Draws the latest state now; the cursor is shown where the model has it.
  // Also redraws after a resize when nothing else changed (the keyboard
  // calls it while it waits).
  void Flush() override;
  // The cursor to the row below what the screen shows (and below the
  // cursor), on a terminal that has no such row after a line end on its
  // bottom row; default colours, the cursor shown.
  void LeaveScreen() override;

  // Sounds the terminal's bell at once.
  void Beep();
  // The model, for the line editor, which places the cursor itself; draw
  // with Flush afterwards.
  ScreenConsole& screen() { return screen_; }

 private:
  // Draws when the interval has passed since the last frame.
  void Changed();
  // Takes the terminal's size: what the renderer draws, and where the reset
  // after a signal puts the shell's prompt.
  void FitTerminal();

  ConsoleDevice& device_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_frame_;
  ScreenConsole screen_;
  CellDisplay* cells_;  // a console drawn as cells, or null: VT bytes
  VtRenderer renderer_;
  CellRenderer cell_renderer_;
  std::string frame_;
  int terminal_rows_ = ScreenConsole::kRows;  // as the terminal has them
  bool left_ = false;                         // LeaveScreen was called
};

}  // namespace dialsift
