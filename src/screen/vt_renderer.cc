#include "screen/vt_renderer.h"

#include <algorithm>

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

void VtRenderer::Fit(int rows, int columns) {
  rows_ = std::clamp(rows, 1, ScreenConsole::kRows);
  columns_ = std::clamp(columns, 1, ScreenConsole::kColumns);
  first_ = true;
}

void VtRenderer::AppendLook(std::string& out, const ScreenConsole::Cell& cell) const {
  if (!colour_) {
    out += cell.background != 0 ? "\x1b[7m" : "\x1b[27m";
    return;
  }
  out += "\x1b[";
  int fg = cell.foreground;
  AppendNumber(out, fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8]);
  out += ';';
  AppendNumber(out, 40 + kAnsiOfPc[cell.background & 7]);
  out += 'm';
}

bool VtRenderer::LooksAlike(const ScreenConsole::Cell& a, const ScreenConsole::Cell& b) const {
  if (!colour_) return (a.background != 0) == (b.background != 0);
  return a.foreground == b.foreground && a.background == b.background;
}

void VtRenderer::Frame(const ScreenConsole& screen, std::string& out) {
  constexpr int kColumns = ScreenConsole::kColumns;
  const int row = std::min(screen.CursorRow(), rows_);
  const int column = std::min({screen.CursorColumn(), kColumns, columns_});
  const size_t start = out.size();
  out += "\x1b[?25l";
  if (first_) out += "\x1b[0m\x1b[H\x1b[2J";
  bool drawn = false;
  for (int r = 1; r <= rows_; ++r) {
    const ScreenConsole::Cell* shown = &shown_[(r - 1) * kColumns];
    bool changed = first_;
    for (int c = 1; c <= columns_ && !changed; ++c) changed = !(screen.At(r, c) == shown[c - 1]);
    if (!changed) continue;
    AppendCursor(out, r, 1);
    const ScreenConsole::Cell* look = nullptr;
    for (int c = 1; c <= columns_; ++c) {
      const ScreenConsole::Cell& cell = screen.At(r, c);
      if (!look || !LooksAlike(cell, *look)) {
        AppendLook(out, cell);
        look = &cell;
      }
      out += Cp437Glyph(static_cast<unsigned char>(cell.byte));
      shown_[(r - 1) * kColumns + (c - 1)] = cell;
    }
    drawn = true;
  }
  if (!drawn && !first_ && row == cursor_row_ && column == cursor_column_) {
    out.resize(start);
    return;
  }
  if (drawn) out += "\x1b[0m";
  AppendCursor(out, row, column);
  out += "\x1b[?25h";
  first_ = false;
  cursor_row_ = row;
  cursor_column_ = column;
}

}  // namespace dialsift
