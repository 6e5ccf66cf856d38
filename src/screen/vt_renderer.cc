/*
 * Builds one frame as a string of terminal escape sequences. Frame asks ShownFrame which rows
 * differ, records each one as shown while appending it, and starts a new colour sequence where the
 * look changes. Drawn comes last, since it ends the first-frame state that RowChanged depends on.
 */
#include "screen/vt_renderer.h"

#include "screen/cp437.h"

namespace dialsift {
namespace {

// ANSI colour numbers of the PC colours 0 to 7 (black, blue, green, cyan, red,
// magenta, brown, light grey); 8 to 15 are their bright forms.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) {
  if (n >= 10) AppendNumber(out, n / 10);
  out += static_cast<char>('0' + n % 10);
}

void AppendCursor(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

}  // namespace

void VtRenderer::AppendLook(std::string& out, const ScreenConsole::Cell& cell) const {
  if (!colour_) {
    out += cell.background != 0 ? "\x1b[7m" : "\x1b[27m";
    return;
  }
  out += "\x1b[";
  int fg = cell.foreground;
  // Foreground 12 becomes 90 + kAnsiOfPc[4] = 91, while foreground 4 becomes 31.
  AppendNumber(out, fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8]);
  out += ';';
  // The mask folds backgrounds 8 to 15 onto 0 to 7: 9 gives 1, hence 44, the same as background 1.
  AppendNumber(out, 40 + kAnsiOfPc[cell.background & 7]);
  out += 'm';
}

bool VtRenderer::LooksAlike(const ScreenConsole::Cell& a, const ScreenConsole::Cell& b) const {
  if (!colour_) return (a.background != 0) == (b.background != 0);
  return a.foreground == b.foreground && a.background == b.background;
}

void VtRenderer::Frame(const ScreenConsole& screen, std::string& out) {
  int row = 0;
  int column = 0;
  shown_.Cursor(screen, row, column);
  const bool first = shown_.First();
  const size_t start = out.size();
  out += "\x1b[?25l";
  if (first) out += "\x1b[0m\x1b[H\x1b[2J";
  bool drawn = false;
  for (int r = 1; r <= shown_.Rows(); ++r) {
    if (!shown_.RowChanged(screen, r)) continue;
    shown_.TakeRow(screen, r);
    AppendCursor(out, r, 1);
    // Each row starts without a look, so its first cell emits one even when the row above ended
    // alike.
    const ScreenConsole::Cell* look = nullptr;
    for (int c = 1; c <= shown_.Columns(); ++c) {
      const ScreenConsole::Cell& cell = screen.At(r, c);
      if (!look || !LooksAlike(cell, *look)) {
        AppendLook(out, cell);
        look = &cell;
      }
      out += Cp437Glyph(static_cast<unsigned char>(cell.byte));
    }
    drawn = true;
  }
  if (!drawn && !first && !shown_.CursorMoved(row, column)) {
    // Takes back the hide-cursor bytes; whatever the caller already had in out stays.
    out.resize(start);
    return;
  }
  if (drawn) out += "\x1b[0m";
  AppendCursor(out, row, column);
  out += "\x1b[?25h";
  shown_.Drawn(row, column);
}

}  // namespace dialsift
