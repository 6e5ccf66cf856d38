/*
 * Holds the screen as one array of cells, row after row, with rows and columns counted from 1.
 * Text reaches it through PutByte, which fills the cell at the cursor, and NextRow, which moves
 * down or scrolls the window.
 */
#include "screen/screen_console.h"

#include <algorithm>

namespace dialsift {

ScreenConsole::ScreenConsole() { cells_.fill(Blank()); }

void ScreenConsole::ClearWindow() {
  BlankRows(top_, bottom_);
  row_ = top_;
  column_ = 1;
}

void ScreenConsole::SetColour(int foreground, int background) {
  foreground_ = static_cast<uint8_t>(foreground & 15);
  background_ = static_cast<uint8_t>(background & 7);
}

void ScreenConsole::SetCursor(int row, int column) {
  PlaceCursor(row, std::clamp(column, 1, kColumns));
}

void ScreenConsole::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kPastEnd);
}

void ScreenConsole::SetWindow(int top, int bottom) {
  top_ = std::clamp(top, 1, kRows);
  // Clamped against the new top_, so the window has at least one row: SetWindow(10, 5) gives row
  // 10 alone.
  bottom_ = std::clamp(bottom, top_, kRows);
  row_ = top_;
  column_ = 1;
}

void ScreenConsole::SetWholeScreenWindow() { SetWindow(1, kRows); }

void ScreenConsole::WriteText(std::string_view text) {
  for (char byte : text) {
    if (byte != '\t') {
      PutByte(byte);
      continue;
    }
    // Blanks up to the next tab stop; from past the end of a row that is
    // column 9 of the next one.
    int stop = (column_ - 1) / 8 * 8 + 9;
    // The count is fixed before the loop because PutByte moves column_: from column 81 the stop is
    // 89, and the 8 blanks fill columns 1 to 8 of the next row.
    for (int n = stop - column_; n > 0; --n) PutByte(' ');
  }
}

void ScreenConsole::LineEnd() { NextRow(); }

std::string ScreenConsole::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += At(row, column).byte;
  return text;
}

void ScreenConsole::PutByte(char byte) {
  // The move to the next row waits for another byte, so filling column 80 of the bottom row does
  // not scroll by itself.
  if (column_ == kPastEnd) NextRow();
  cells_[Index(row_, column_)] = Cell{byte, foreground_, background_};
  ++column_;
}

void ScreenConsole::NextRow() {
  column_ = 1;
  // Only the window's bottom row scrolls; a cursor placed below the window moves down as far as
  // row 25 and stays there. In a window of one row the copied range is empty and the row is just
  // blanked.
  if (row_ == bottom_) {
    std::copy(cells_.begin() + Index(top_ + 1, 1), cells_.begin() + Index(bottom_ + 1, 1),
              cells_.begin() + Index(top_, 1));
    BlankRows(bottom_, bottom_);
    ++scrolls_;
  } else if (row_ < kRows) {
    ++row_;
  }
}

void ScreenConsole::BlankRows(int first, int last) {
  // Blanks take the current colours, so a clear or a scroll spreads the background set last.
  std::fill(cells_.begin() + Index(first, 1), cells_.begin() + Index(last + 1, 1), Blank());
}

int ScreenConsole::LastShownRow() const {
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = At(row, column);
      if (cell.byte != ' ' || cell.background != 0) return row;
    }
  }
  return 0;
}

}  // namespace dialsift
