// The standard output and, when it is a terminal, the facts about it.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialsift {

// One character cell of a console that is drawn as cells.
struct ConsoleCell {
  char16_t glyph = u' ';   // the character shown, in UTF-16
  uint8_t foreground = 7;  // 0 to 15
  uint8_t background = 0;  // 0 to 7
  bool operator==(const ConsoleCell&) const = default;
};

// A console whose display is a grid of cells written row by row (the Windows
// console) rather than a stream of bytes that moves a cursor. Rows and
// columns are 1-based from the top left of the view the program draws in.
class CellDisplay {
 public:
  virtual ~CellDisplay() = default;
  // Blanks the whole view in the default colours.
  virtual void ClearView() = 0;
  // Shows the cells on the row, from column 1.
  virtual void DrawRow(int row, const ConsoleCell* cells, int count) = 0;
  // The row may be one past the view's bottom row: the cursor then goes to
  // a fresh row below it, and when the console has no row there its content
  // moves up one row.
  virtual void PlaceCursor(int row, int column) = 0;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Writes the bytes as they are (the screen layer encodes them).
  virtual void Write(std::string_view bytes) = 0;
  // True when the standard output is not a terminal.
  virtual bool Redirected() const = 0;
  // Terminal size in columns and rows; false when unknown.
  virtual bool Size(int& columns, int& rows) const = 0;
  // True when the standard output is a display that can show the screen
  // (cursor moves, colours, cells): a terminal whose type is known and not
  // "dumb", or a console. Whether the screen fits is for Size to say.
  virtual bool CanShowScreen() const = 0;
  // Bytes that put the terminal's display back in order (colours, cursor),
  // written when a signal ends the program in the middle of drawing.
  virtual void SetResetSequence(std::string_view bytes) = 0;
  // True once after the terminal's size changed (then ask Size again).
  virtual bool TakeResize() { return false; }
  // True when NO_COLOR is set to a non-empty value: draw without colours.
  virtual bool NoColour() const { return false; }
  // The cells of a console drawn as cells; null when the screen is drawn
  // by writing bytes.
  virtual CellDisplay* Cells() { return nullptr; }
};

}  // namespace dialsift
