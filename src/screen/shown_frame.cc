/*
 * Remembers the cells last drawn and compares the model with them row by row, so that a renderer
 * can skip what the display already shows.
 */
#include "screen/shown_frame.h"

#include <algorithm>

namespace dialsift {

void ShownFrame::Fit(int rows, int columns) {
  rows_ = std::clamp(rows, 1, ScreenConsole::kRows);
  columns_ = std::clamp(columns, 1, kColumns);
  // shown_ keeps its old cells; this flag makes RowChanged report true until Drawn, so they are
  // not taken for what a refitted display shows.
  first_ = true;
}

bool ShownFrame::RowChanged(const ScreenConsole& screen, int r) const {
  if (first_) return true;
  const ScreenConsole::Cell* shown = &shown_[static_cast<size_t>((r - 1) * kColumns)];
  for (int c = 1; c <= columns_; ++c) {
    if (!(screen.At(r, c) == shown[c - 1])) return true;
  }
  return false;
}

void ShownFrame::TakeRow(const ScreenConsole& screen, int r) {
  ScreenConsole::Cell* shown = &shown_[static_cast<size_t>((r - 1) * kColumns)];
  for (int c = 1; c <= columns_; ++c) shown[c - 1] = screen.At(r, c);
}

void ShownFrame::Cursor(const ScreenConsole& screen, int& row, int& column) const {
  row = std::min(screen.CursorRow(), rows_);
  // A cursor past the end of a row is held on column 80.
  column = std::min({screen.CursorColumn(), kColumns, columns_});
}

void ShownFrame::Drawn(int row, int column) {
  first_ = false;
  cursor_row_ = row;
  cursor_column_ = column;
}

}  // namespace dialsift
