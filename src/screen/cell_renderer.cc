/*
 * Draws by difference: ShownFrame remembers what the display holds and picks the rows to redo,
 * Shown translates their cells, and the cursor follows once the rows are out.
 */
#include "screen/cell_renderer.h"

#include <array>

#include "screen/cp437.h"

namespace dialsift {

ConsoleCell CellRenderer::Shown(const ScreenConsole::Cell& cell) const {
  ConsoleCell shown;
  shown.glyph = Cp437CodePoint(static_cast<unsigned char>(cell.byte));
  // Without colours, a cell on background 0 keeps ConsoleCell's own default colours.
  if (colour_) {
    shown.foreground = cell.foreground;
    // Only the low three bits count: background 12 shows as 4.
    shown.background = cell.background & 7;
  } else if (cell.background != 0) {
    shown.foreground = 0;
    shown.background = 7;
  }
  return shown;
}

void CellRenderer::Frame(const ScreenConsole& screen, CellDisplay& display) {
  int row = 0;
  int column = 0;
  shown_.Cursor(screen, row, column);
  const bool first = shown_.First();
  if (first) display.ClearView();
  bool drawn = false;
  std::array<ConsoleCell, ScreenConsole::kColumns> cells;
  for (int r = 1; r <= shown_.Rows(); ++r) {
    if (!shown_.RowChanged(screen, r)) continue;
    shown_.TakeRow(screen, r);
    for (int c = 1; c <= shown_.Columns(); ++c) {
      // Model columns start at 1 and the array at 0: column 80 lands in cells[79].
      cells[static_cast<size_t>(c - 1)] = Shown(screen.At(r, c));
    }
    display.DrawRow(r, cells.data(), shown_.Columns());
    drawn = true;
  }
  if (drawn || first || shown_.CursorMoved(row, column)) display.PlaceCursor(row, column);
  shown_.Drawn(row, column);
}

}  // namespace dialsift
