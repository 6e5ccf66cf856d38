// The console device of the tests: records what is written, and the cells
// drawn when it stands for a console drawn as cells.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console_device.h"

namespace dialsift {

// Records the cells drawn; for tests.
class MemoryCellDisplay : public CellDisplay {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void ClearView() override {
    cells.fill(ConsoleCell{});
    ++clears;
  }
  void DrawRow(int row, const ConsoleCell* drawn, int count) override {
    for (int column = 1; column <= count && column <= kColumns; ++column) {
      cells[static_cast<size_t>((row - 1) * kColumns + column - 1)] = drawn[column - 1];
    }
    ++rows_drawn;
  }
  void PlaceCursor(int row, int column) override {
    cursor_row = row;
    cursor_column = column;
  }
  const ConsoleCell& At(int row, int column) const {
    return cells[static_cast<size_t>((row - 1) * kColumns + column - 1)];
  }

  std::array<ConsoleCell, kRows * kColumns> cells{};
  int clears = 0;
  int rows_drawn = 0;  // calls of DrawRow
  int cursor_row = 0;
  int cursor_column = 0;
};

// Records everything written; for tests.
class MemoryConsoleDevice : public ConsoleDevice {
 public:
  void Write(std::string_view bytes) override {
    output.append(bytes);
    ++writes;
  }
  bool Redirected() const override { return redirected; }
  bool Size(int& c, int& r) const override {
    c = columns;
    r = rows;
    return !redirected;
  }
  bool CanShowScreen() const override { return !redirected && shows_screen; }
  void SetResetSequence(std::string_view bytes) override { reset_sequence = bytes; }
  bool TakeResize() override { return std::exchange(resized, false); }
  bool NoColour() const override { return no_colour; }
  CellDisplay* Cells() override { return draws_cells ? &cells : nullptr; }

  std::string output;
  int writes = 0;  // calls of Write
  bool redirected = true;
  int columns = 80;
  int rows = 25;
  bool shows_screen = true;  // false: a terminal like TERM=dumb
  std::string reset_sequence;
  bool resized = false;  // set by a test after changing columns or rows
  bool no_colour = false;
  bool draws_cells = false;  // a console drawn as cells: Cells gives cells
  MemoryCellDisplay cells;
};

}  // namespace dialsift
