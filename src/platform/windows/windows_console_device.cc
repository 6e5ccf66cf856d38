#include "platform/windows/windows_console_device.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/windows/windows_host_error.h"
#include "platform/windows/windows_text.h"

namespace dialsift {
namespace {

// What ResetWindowsConsoleScreen needs: the console, its colours at the
// start and the row below the view, in buffer coordinates. Set once a
// screen is drawn; read by a handler on another thread.
std::atomic<HANDLE> reset_handle{nullptr};
std::atomic<WORD> reset_attributes{0x07};
std::atomic<int> reset_row{0};

// The PC's colour numbers are the console's attribute bits: blue 1, green 2,
// red 4, bright 8; the background in the next four bits.
WORD Attributes(const ConsoleCell& cell) {
  return static_cast<WORD>((cell.foreground & 15) | (cell.background & 7) << 4);
}

}  // namespace

WindowsConsoleDevice::WindowsConsoleDevice(unsigned code_page, int stream)
    : handle_(GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)),
      code_page_(code_page) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
             GetConsoleMode(handle_, &mode) != 0 && GetConsoleScreenBufferInfo(handle_, &info) != 0;
  if (!console_) return;
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
  columns_ = info.srWindow.Right - info.srWindow.Left + 1;
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  reset_attributes = info.wAttributes;
}

void WindowsConsoleDevice::Write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (!console_) {
    // What type and PowerShell show right: the code page's bytes, CR LF.
    const std::string text = RedirectedText(bytes, last_was_cr_);
    bytes = text;
    while (!bytes.empty()) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
        failed_ = true;
        write_error_ = LastWindowsHostError();
        return;
      }
      bytes.remove_prefix(written);
    }
    return;
  }
  // The text is UTF-8 (code page 437 glyphs); the console takes UTF-16.
  const std::wstring text = WideFromUtf8(bytes);
  const int length = static_cast<int>(text.size());
  for (int at = 0; at < length;) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min(length - at, 8192));
    if (!WriteConsoleW(handle_, text.data() + at, chunk, &written, nullptr) || written == 0) {
      failed_ = true;
      write_error_ = LastWindowsHostError();
      return;
    }
    at += static_cast<int>(written);
  }
}

bool WindowsConsoleDevice::Size(int& columns, int& rows) const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!console_ || !GetConsoleScreenBufferInfo(handle_, &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return columns > 0 && rows > 0;
}

void WindowsConsoleDevice::SetResetSequence(std::string_view bytes) {
  if (!console_) return;
  if (bytes.empty()) {  // the screen has been left: nothing to put back
    reset_handle = nullptr;
    return;
  }
  // The view is at most 25 rows; the line below it is where the shell's
  // prompt belongs.
  reset_row = top_ + std::min(rows_, 25);
  reset_handle = handle_;
}

bool WindowsConsoleDevice::TakeResize() {
  int columns = 0;
  int rows = 0;
  if (!Size(columns, rows) || (columns == columns_ && rows == rows_)) return false;
  columns_ = columns;
  rows_ = rows;
  return true;
}

bool WindowsConsoleDevice::NoColour() const {
  // The length of its value: 0 when it is absent or empty.
  wchar_t first[2];
  return GetEnvironmentVariableW(L"NO_COLOR", first, 2) > 0;
}

// In the console's own colours, as a terminal clears in its default ones.
void WindowsConsoleDevice::ClearView() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows =
      std::min(info.srWindow.Bottom - top_ + 1, static_cast<int>(info.dwSize.Y) - top_);
  for (int row = 0; row < rows; ++row) {
    COORD at = {left_, static_cast<SHORT>(top_ + row)};
    DWORD done = 0;
    FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(columns), at, &done);
    FillConsoleOutputAttribute(handle_, reset_attributes, static_cast<DWORD>(columns), at, &done);
  }
}

void WindowsConsoleDevice::DrawRow(int row, const ConsoleCell* cells, int count) {
  CHAR_INFO line[80];
  count = std::clamp(count, 0, 80);
  for (int column = 0; column < count; ++column) {
    // The cells hold the code page 437 glyphs of the program's bytes; the
    // console shows what its own code page makes of them.
    line[column].Char.UnicodeChar =
        static_cast<WCHAR>(GlyphInCodePage(cells[column].glyph, code_page_));
    line[column].Attributes = Attributes(cells[column]);
  }
  SMALL_RECT area = {left_, static_cast<SHORT>(top_ + row - 1),
                     static_cast<SHORT>(left_ + count - 1), static_cast<SHORT>(top_ + row - 1)};
  WriteConsoleOutputW(handle_, line, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &area);
}

void WindowsConsoleDevice::PlaceCursor(int row, int column) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
  const int y = top_ + row - 1;
  const int last = info.dwSize.Y - 1;
  SetConsoleCursorPosition(handle_, COORD{static_cast<SHORT>(left_ + column - 1),
                                          static_cast<SHORT>(std::min(y, last))});
  if (y > last) {
    DWORD written = 0;
    WriteConsoleW(handle_, L"\r\n", 2, &written, nullptr);  // the buffer moves up one row
  }
}

void ResetWindowsConsoleScreen() {
  HANDLE handle = reset_handle.exchange(nullptr);
  if (handle == nullptr) return;
  SetConsoleTextAttribute(handle, reset_attributes);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) return;
  // Below the view, or on a fresh line if the cursor is further down still.
  const COORD cursor = info.dwCursorPosition;
  const int row = std::max(reset_row.load(), cursor.Y + (cursor.X != 0 ? 1 : 0));
  const int last = info.dwSize.Y - 1;
  SetConsoleCursorPosition(handle, COORD{0, static_cast<SHORT>(std::min(row, last))});
  if (row > last) {
    DWORD written = 0;
    WriteConsoleW(handle, L"\n", 1, &written, nullptr);  // scrolls the buffer up
  }
}

}  // namespace dialsift
