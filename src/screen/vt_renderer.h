// Turns a state of the 80 x 25 model into the VT100/ANSI bytes that show it in
// the top-left of a terminal: cursor positioning, SGR colours for the 16 PC
// colours (or, without colours, reverse video for the bands), each byte as its
// code page 437 glyph in UTF-8. Only what fits the terminal is drawn.
#pragma once

#include <string>

#include "screen/screen_console.h"
#include "screen/shown_frame.h"

namespace dialsift {

class VtRenderer {
 public:
  // colour false: no colour sequences; a cell on a background other than
  // black (a band) is drawn in reverse video, every other cell plainly.
  explicit VtRenderer(bool colour = true) : colour_(colour) {}

  // The terminal shows rows x columns: frames draw the rows and columns of
  // the model that fit, and the next frame starts afresh (clears and draws
  // everything).
  void Fit(int rows, int columns) { shown_.Fit(rows, columns); }

  // Appends to out the bytes that bring the terminal from the last frame to
  // this state: the first frame clears the terminal and draws every row, later
  // ones redraw only the rows that changed. Each frame leaves the terminal in
  // its default colours with the cursor shown at the model's cursor (kept
  // inside what fits). Appends nothing when nothing changed.
  void Frame(const ScreenConsole& screen, std::string& out);

 private:
  // The bytes that give a cell its look; equal for cells that look alike.
  void AppendLook(std::string& out, const ScreenConsole::Cell& cell) const;
  bool LooksAlike(const ScreenConsole::Cell& a, const ScreenConsole::Cell& b) const;

  bool colour_;
  ShownFrame shown_;
};

}  // namespace dialsift
