#include "screen/cell_renderer.h"

#include <algorithm>

#include "screen/cp437.h"

namespace dialsift {

void CellRenderer::Fit(int rows, int columns) {
  rows_ = std::clamp(rows, 1, ScreenConsole::kRows);
  columns_ = std::clamp(columns, 1, ScreenConsole::kColumns);
  first_ = true;
}

ConsoleCell CellRenderer::Shown(const ScreenConsole::Cell& cell) const {
  ConsoleCell shown;
  shown.glyph = Cp437CodePoint(static_cast<unsigned char>(cell.byte));
  if (colour_) {
    shown.foreground = cell.foreground;
    shown.background = cell.background & 7;
  } else if (cell.background != 0) {
    shown.foreground = 0;
    shown.background = 7;
  }
  return shown;
}

void CellRenderer::Frame(const ScreenConsole& screen, CellDisplay& display) {
  constexpr int kColumns = ScreenConsole::kColumns;
  const int row = std::min(screen.CursorRow(), rows_);
  const int column = std::min({screen.CursorColumn(), kColumns, columns_});
  if (first_) display.ClearView();
  bool drawn = false;
  std::array<ConsoleCell, kColumns> cells;
  for (int r = 1; r <= rows_; ++r) {
    ScreenConsole::Cell* shown = &shown_[static_cast<size_t>((r - 1) * kColumns)];
    bool changed = first_;
    for (int c = 1; c <= columns_ && !changed; ++c) changed = !(screen.At(r, c) == shown[c - 1]);
    if (!changed) continue;
    for (int c = 1; c <= columns_; ++c) {
      shown[c - 1] = screen.At(r, c);
      cells[static_cast<size_t>(c - 1)] = Shown(shown[c - 1]);
    }
    display.DrawRow(r, cells.data(), columns_);
    drawn = true;
  }
  if (drawn || first_ || row != cursor_row_ || column != cursor_column_) {
    display.PlaceCursor(row, column);
  }
  first_ = false;
  cursor_row_ = row;
  cursor_column_ = column;
}

}  // namespace dialsift
