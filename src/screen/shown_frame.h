// What a display shows of the 80 x 25 model, kept by the renderers so that a
// frame draws only the rows that changed and places the cursor only when it
// moved. Only the rows and columns that fit the display are kept.
#pragma once

#include <array>

#include "screen/screen_console.h"

namespace dialsift {

class ShownFrame {
 public:
  // The display shows rows x columns (each kept inside the model's); the
  // next frame starts afresh.
  void Fit(int rows, int columns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Nothing has been drawn since the last Fit.
  bool First() const { return first_; }

  // Row r of the model differs from what is shown (always on a first frame).
  bool RowChanged(const ScreenConsole& screen, int r) const;
  // Row r is now shown as the model has it.
  void TakeRow(const ScreenConsole& screen, int r);

  // The model's cursor kept inside what fits.
  void Cursor(const ScreenConsole& screen, int& row, int& column) const;
  bool CursorMoved(int row, int column) const {
    return row != cursor_row_ || column != cursor_column_;
  }
  // The frame is drawn with the cursor at row, column.
  void Drawn(int row, int column);

 private:
  static constexpr int kColumns = ScreenConsole::kColumns;

  int rows_ = ScreenConsole::kRows;
  int columns_ = kColumns;
  bool first_ = true;
  std::array<ScreenConsole::Cell, kColumns * ScreenConsole::kRows> shown_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace dialsift
