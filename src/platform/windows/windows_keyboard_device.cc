#include "platform/windows/windows_keyboard_device.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/windows_text.h"

namespace dialsift {
namespace {

// Ctrl-C and Ctrl-Break in raw mode (a prompt, the key wait). A console
// that reads Ctrl-C as a key gives it as a record; Ctrl-Break, and Ctrl-C
// under Wine, come to the handler instead, which runs on a thread of its own
// and only raises the event the read waits on: the read then gives Ctrl-C.
// In the other modes it leaves them to the process's other handlers.
std::atomic<HANDLE> break_event{nullptr};
std::atomic<bool> break_taken{false};
// The console input and the mode the program found it in.
std::atomic<HANDLE> console_input{nullptr};
std::atomic<DWORD> found_input_mode{0};

BOOL WINAPI OnBreak(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (!break_taken) {
    // The break may end the program: the console gets its mode back first
    // (harmless should the run go on: no mode but raw reads the keys).
    if (HANDLE input = console_input) SetConsoleMode(input, found_input_mode);
    return FALSE;
  }
  SetEvent(break_event);
  return TRUE;
}

std::string Repeated(const char* bytes, int repeat) {
  std::string out;
  for (int n = 0; n < repeat; ++n) out += bytes;
  return out;
}

// What an editing key sends whatever character the record carries; null for
// the other keys.
const char* KeySequence(uint16_t virtual_key) {
  switch (virtual_key) {
    case VK_LEFT:
      return "\x1b[D";
    case VK_RIGHT:
      return "\x1b[C";
    case VK_UP:
      return "\x1b[A";
    case VK_DOWN:
      return "\x1b[B";
    case VK_HOME:
      return "\x1b[H";
    case VK_END:
      return "\x1b[F";
    case VK_INSERT:
      return "\x1b[2~";
    case VK_DELETE:
      return "\x1b[3~";
    case VK_PRIOR:
      return "\x1b[5~";
    case VK_NEXT:
      return "\x1b[6~";
    case VK_ESCAPE:
      return "\x1b";  // some consoles give no character for it
    case VK_RETURN:
      return "\r";
    case VK_BACK:
      return "\x08";
    default:
      return nullptr;
  }
}

// The virtual key of a PC keyboard scan code (the cursor block and the
// editing keys, on the numeric pad or off it), for a record that carries no
// virtual key: Wine gives some terminal sequences (ESC [ 1 ~, ESC [ 4 ~) so.
uint16_t ScanCodeKey(uint16_t scan_code) {
  switch (scan_code) {
    case 0x01:
      return VK_ESCAPE;
    case 0x0E:
      return VK_BACK;
    case 0x1C:
      return VK_RETURN;
    case 0x47:
      return VK_HOME;
    case 0x48:
      return VK_UP;
    case 0x49:
      return VK_PRIOR;
    case 0x4B:
      return VK_LEFT;
    case 0x4D:
      return VK_RIGHT;
    case 0x4F:
      return VK_END;
    case 0x50:
      return VK_DOWN;
    case 0x51:
      return VK_NEXT;
    case 0x52:
      return VK_INSERT;
    case 0x53:
      return VK_DELETE;
    default:
      return 0;
  }
}

}  // namespace

std::string WindowsKeyBytes(uint16_t virtual_key, uint16_t scan_code, char16_t character,
                            int repeat, unsigned code_page) {
  repeat = repeat < 1 ? 1 : repeat;
  if (virtual_key == 0 && character == 0) virtual_key = ScanCodeKey(scan_code);
  if (const char* sequence = KeySequence(virtual_key)) return Repeated(sequence, repeat);
  if (character == 0) {
    // Function keys send a sequence of their own, which the decoder passes
    // over; modifiers alone send nothing.
    if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return Repeated("\x1b[24~", repeat);
    return "";
  }
  // The character as the code page's byte; one the code page does not have
  // is taken as "?", as the console itself does.
  std::string byte = character < 0x80 ? std::string(1, static_cast<char>(character))
                                      : BytesFromWide(std::wstring(1, character), code_page);
  if (byte.size() != 1) byte = "?";
  return std::string(static_cast<size_t>(repeat), byte[0]);
}

WindowsKeyboardDevice::WindowsKeyboardDevice(unsigned code_page)
    : input_(GetStdHandle(STD_INPUT_HANDLE)), code_page_(code_page) {
  DWORD mode = 0;
  console_ = input_ != nullptr && input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode);
  if (!console_) return;
  found_mode_ = mode;
  break_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  found_input_mode = mode;
  console_input = input_;
  SetConsoleCtrlHandler(OnBreak, TRUE);
}

WindowsKeyboardDevice::~WindowsKeyboardDevice() {
  if (mode_ != KeyboardMode::kNormal) SetMode(KeyboardMode::kNormal);
  console_input = nullptr;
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
  return FillFromRecords(milliseconds);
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
      bytes_ += WindowsKeyBytes(key.wVirtualKeyCode, key.wVirtualScanCode,
                                static_cast<char16_t>(key.uChar.UnicodeChar), key.wRepeatCount,
                                code_page_);
    }
    if (!bytes_.empty()) return 0;
  }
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
  }
  SetConsoleMode(input_, wanted);
  const bool taken = mode == KeyboardMode::kRaw;
  if (taken && !break_taken) {
    // First in line of the process's handlers (the last one added is asked
    // first), whatever was added since the last time.
    SetConsoleCtrlHandler(OnBreak, FALSE);
    SetConsoleCtrlHandler(OnBreak, TRUE);
    if (break_event) ResetEvent(break_event);
  }
  break_taken = taken;
}

void WindowsKeyboardDevice::Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace dialsift
