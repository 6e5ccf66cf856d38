// Turns a state of the 80 x 25 model into the VT100/ANSI bytes that show it in
// the top-left of a terminal: cursor positioning, SGR colours for the 16 PC
// colours, each byte as its code page 437 glyph in UTF-8.
#pragma once

#include <array>
#include <string>

#include "screen/screen_console.h"

namespace dialsift {

class VtRenderer {
 public:
  // Appends to out the bytes that bring the terminal from the last frame to
  // this state: the first frame clears the terminal and draws every row, later
  // ones redraw only the rows that changed. Each frame leaves the terminal in
  // its default colours with the cursor shown at the model's cursor. Appends
  // nothing when nothing changed.
  void Frame(const ScreenConsole& screen, std::string& out);

 private:
  static constexpr int kCells = ScreenConsole::kColumns * ScreenConsole::kRows;

  bool first_ = true;
  std::array<ScreenConsole::Cell, kCells> shown_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace dialsift
