// The 80 x 25 colour text screen as a model: cells of a byte and a colour, the
// current colour, the cursor and the text window. It knows nothing of
// terminals; TerminalConsole draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace dialsift {

class ScreenConsole : public Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kPastEnd = kColumns + 1;  // cursor column after column 80 was written

  // One character cell. The background is the shown one: its low three bits.
  struct Cell {
    char byte = ' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool operator==(const Cell&) const = default;
  };

  // A blank screen in 7 on 0, the window rows 1 to 24, the cursor at (1, 1).
  ScreenConsole();

  void ClearWindow() override;
  void SetColour(int foreground, int background) override;
  void SetCursor(int row, int column) override;
  void SetWindow(int top, int bottom) override;
  void SetWholeScreenWindow() override;
  // A tab advances to the next of the columns 9, 17, 25 ...; every other byte
  // takes one cell and is shown as its code page 437 glyph.
  void WriteText(std::string_view text) override;
  void LineEnd() override;
  void Flush() override {}

  // Puts the cursor at (row, column); column kPastEnd stands past the end of
  // the row. Out-of-range values are clamped.
  void PlaceCursor(int row, int column);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // The 80 bytes of a row.
  std::string RowText(int row) const;
  int CursorRow() const { return row_; }
  // 1 to 80, or kPastEnd.
  int CursorColumn() const { return column_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  uint8_t Foreground() const { return foreground_; }
  uint8_t Background() const { return background_; }
  // The lowest row that shows something (a character or a coloured
  // background); 0 when the screen is blank.
  int LastShownRow() const;
  // How many times the window has scrolled; lets a caller follow text that moved up.
  uint64_t Scrolls() const { return scrolls_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  Cell Blank() const { return Cell{' ', foreground_, background_}; }
  void PutByte(char byte);
  // Cursor to column 1 of the next row, scrolling on the window's bottom row.
  void NextRow();
  void BlankRows(int first, int last);

  std::array<Cell, kColumns * kRows> cells_;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  uint64_t scrolls_ = 0;
};

}  // namespace dialsift
