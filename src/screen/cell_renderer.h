// Shows states of the 80 x 25 model on a console drawn as cells: each row
// that changed is handed over as cells (code page 437 glyphs in UTF-16, the
// 16 PC colours, or without colours the bands in reverse), then the cursor is
// placed. Only what fits the console's view is drawn.
#pragma once

#include "platform/console_device.h"
#include "screen/screen_console.h"
#include "screen/shown_frame.h"

namespace dialsift {

class CellRenderer {
 public:
  // colour false: a cell on a background other than black (a band) is
  // drawn black on light grey, every other cell light grey on black.
  explicit CellRenderer(bool colour = true) : colour_(colour) {}

  // The view shows rows x columns; the next frame starts afresh.
  void Fit(int rows, int columns) { shown_.Fit(rows, columns); }

  // Brings the display from the last frame to this state: the first frame
  // clears the view and draws every row, later ones only the rows that
  // changed. The cursor is placed at the model's (kept inside what fits)
  // whenever it moved or a row was drawn.
  void Frame(const ScreenConsole& screen, CellDisplay& display);

 private:
  ConsoleCell Shown(const ScreenConsole::Cell& cell) const;

  bool colour_;
  ShownFrame shown_;
};

}  // namespace dialsift
