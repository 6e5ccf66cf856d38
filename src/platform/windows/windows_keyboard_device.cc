#include "platform/windows/windows_keyboard_device.h"

#include <windows.h>

#include <atomic>

namespace dialsift {
namespace {

// Ctrl-C and Ctrl-Break while a prompt or the key wait reads the console:
// the handler runs on a thread of its own, so it only raises the event the
// read waits on. Outside those reads it leaves the event to the other
// handlers.
std::atomic<HANDLE> break_event{nullptr};
std::atomic<bool> break_taken{false};
// The console input while its own line entry reads it (kLineEntry).
std::atomic<HANDLE> line_input{nullptr};

BOOL WINAPI OnBreak(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (!break_taken) return FALSE;
  // First the event, so that a read the Enter below ends sees the break.
  SetEvent(break_event);
  if (HANDLE input = line_input) {
    // An Enter ends a line read that the break left waiting.
    INPUT_RECORD enter[2] = {};
    for (int i = 0; i < 2; ++i) {
      enter[i].EventType = KEY_EVENT;
      enter[i].Event.KeyEvent.bKeyDown = i == 0;
      enter[i].Event.KeyEvent.wRepeatCount = 1;
      enter[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
      enter[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, enter, 2, &written);
  }
  return TRUE;
}

std::string Repeated(const char* bytes, int repeat) {
  std::string out;
  for (int n = 0; n < repeat; ++n) out += bytes;
  return out;
}

}  // namespace

std::string WindowsKeyBytes(uint16_t virtual_key, char16_t character, int repeat) {
  repeat = repeat < 1 ? 1 : repeat;
  switch (virtual_key) {
    case VK_LEFT:
      return Repeated("\x1b[D", repeat);
    case VK_RIGHT:
      return Repeated("\x1b[C", repeat);
    case VK_UP:
      return Repeated("\x1b[A", repeat);
    case VK_DOWN:
      return Repeated("\x1b[B", repeat);
    case VK_HOME:
      return Repeated("\x1b[H", repeat);
    case VK_END:
      return Repeated("\x1b[F", repeat);
    case VK_INSERT:
      return Repeated("\x1b[2~", repeat);
    case VK_DELETE:
      return Repeated("\x1b[3~", repeat);
    case VK_PRIOR:
      return Repeated("\x1b[5~", repeat);
    case VK_NEXT:
      return Repeated("\x1b[6~", repeat);
    case VK_ESCAPE:
      return Repeated("\x1b", repeat);  // some consoles give no character for it
    case VK_RETURN:
      return Repeated("\r", repeat);
    case VK_BACK:
      return Repeated("\x08", repeat);
    default:
      break;
  }
  if (character == 0) {
    // Function keys send a sequence of their own, which the decoder passes
    // over; modifiers alone send nothing.
    if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return Repeated("\x1b[24~", repeat);
    return "";
  }
  // The character as the single byte of code page 437 that shows it; one the
  // code page does not have is taken as "?", as the console itself does.
  char byte = '?';
  if (character < 0x80) {
    byte = static_cast<char>(character);
  } else {
    WCHAR wide = static_cast<WCHAR>(character);
    BOOL lost = FALSE;
    if (WideCharToMultiByte(437, 0, &wide, 1, &byte, 1, nullptr, &lost) != 1 || lost) byte = '?';
  }
  return std::string(static_cast<size_t>(repeat), byte);
}

WindowsKeyboardDevice::WindowsKeyboardDevice() : input_(GetStdHandle(STD_INPUT_HANDLE)) {
  DWORD mode = 0;
  console_ = input_ != nullptr && input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode);
  if (!console_) return;
  found_mode_ = mode;
  break_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

WindowsKeyboardDevice::~WindowsKeyboardDevice() {
  if (mode_ != KeyboardMode::kNormal) SetMode(KeyboardMode::kNormal);
}

int WindowsKeyboardDevice::Next(int milliseconds) {
  if (next_ == bytes_.size()) {
    int status = Fill(milliseconds);
    if (status != 0) return status;
  }
  return static_cast<unsigned char>(bytes_[next_++]);
}

int WindowsKeyboardDevice::Fill(int milliseconds) {
  bytes_.clear();
  next_ = 0;
  if (!console_) {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(input_, buffer, sizeof buffer, &got, nullptr) || got == 0) return kEnd;
    bytes_.assign(buffer, got);
    return 0;
  }
  return mode_ == KeyboardMode::kLineEntry ? FillFromLine() : FillFromRecords(milliseconds);
}

int WindowsKeyboardDevice::FillFromRecords(int milliseconds) {
  const DWORD wait = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD left = wait;
    if (wait != INFINITE) {
      ULONGLONG spent = GetTickCount64() - start;
      left = spent >= wait ? 0 : static_cast<DWORD>(wait - spent);
    }
    HANDLE waits[2] = {input_, break_event};
    DWORD woken = WaitForMultipleObjects(break_event ? 2 : 1, waits, FALSE, left);
    if (woken == WAIT_TIMEOUT) return kTimedOut;
    if (woken == WAIT_OBJECT_0 + 1) {
      bytes_ = "\x03";  // Ctrl-C, read as a key
      return 0;
    }
    if (woken != WAIT_OBJECT_0) return kEnd;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, records, 64, &got)) return kEnd;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      if (!key.bKeyDown) continue;
      bytes_ += WindowsKeyBytes(key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                                key.wRepeatCount);
    }
    if (!bytes_.empty()) return 0;
  }
}

int WindowsKeyboardDevice::FillFromLine() {
  // The console's own line entry (echo and editing). Ctrl-C ends it: on
  // Windows the read gives up by itself, under Wine only once the handler
  // has put an Enter in its way; the line that brings is dropped, and so is
  // an Enter that comes after a read that gave up.
  WCHAR line[512];
  DWORD got = 0;
  BOOL read = ReadConsoleW(input_, line, 512, &got, nullptr);
  if (WaitForSingleObject(break_event, read && got > 0 ? 0 : 100) == WAIT_OBJECT_0) {
    FlushConsoleInputBuffer(input_);
    return kInterrupted;
  }
  if (!read) return GetLastError() == ERROR_OPERATION_ABORTED ? kInterrupted : kEnd;
  if (got == 0) return kEnd;  // Ctrl-Z Enter
  for (DWORD i = 0; i < got; ++i) {
    bytes_ += WindowsKeyBytes(0, static_cast<char16_t>(line[i]), 1);
  }
  return 0;
}

void WindowsKeyboardDevice::DiscardTypeahead() {
  bytes_.clear();
  next_ = 0;
  if (!console_) return;
  FlushConsoleInputBuffer(input_);
  if (break_event) ResetEvent(break_event);
}

void WindowsKeyboardDevice::SetMode(KeyboardMode mode) {
  mode_ = mode;
  if (!console_) return;
  constexpr DWORD kTyping = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  DWORD wanted = found_mode_;
  switch (mode) {
    case KeyboardMode::kNormal:
      break;
    case KeyboardMode::kQuiet:
      wanted = (found_mode_ & ~kTyping) | ENABLE_PROCESSED_INPUT;
      break;
    case KeyboardMode::kRaw:
      wanted = found_mode_ & ~(kTyping | ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
      break;
    case KeyboardMode::kLineEntry:
      wanted = (found_mode_ & ~ENABLE_VIRTUAL_TERMINAL_INPUT) | kTyping | ENABLE_PROCESSED_INPUT;
      break;
  }
  SetConsoleMode(input_, wanted);
  const bool taken = mode == KeyboardMode::kRaw || mode == KeyboardMode::kLineEntry;
  if (taken && !break_taken) {
    // First in line of the process's handlers (the last one added is asked
    // first), whatever was added since the last time.
    SetConsoleCtrlHandler(OnBreak, FALSE);
    SetConsoleCtrlHandler(OnBreak, TRUE);
    if (break_event) ResetEvent(break_event);
  }
  break_taken = taken;
  line_input = mode == KeyboardMode::kLineEntry ? input_ : nullptr;
}

void WindowsKeyboardDevice::Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace dialsift
