/*
 * Converts text between code page bytes, UTF-16 and UTF-8, with UTF-16 as the middle step.
 * WideFromBytes and BytesFromWide do the work for the other conversions, each asking the system
 * for the length first and then filling a string of that size.
 */
#include "platform/windows/windows_text.h"

#include <windows.h>

#include <algorithm>

namespace dialsift {

unsigned WindowsCodePage() {
  // GetConsoleOutputCP gives 0 when there is no console.
  const UINT console = GetConsoleOutputCP();
  return console != 0 && console != CP_UTF8 ? console : GetOEMCP();
}

std::wstring WideFromBytes(std::string_view bytes, unsigned code_page) {
  std::wstring wide;
  if (bytes.empty()) return wide;
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), 1u << 30));
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return wide;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string BytesFromWide(std::wstring_view wide, unsigned code_page) {
  std::string bytes;
  if (wide.empty()) return bytes;
  // The system counts in int. UTF-8 takes up to 3 bytes per UTF-16 unit, and 3 * 2^29 still fits;
  // what lies past the limit is not converted.
  const int size = static_cast<int>(std::min<size_t>(wide.size(), 1u << 29));
  // No best fit: a character the code page lacks is "?", never a look-alike
  // that would name another file.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // For UTF-8 the system call fails unless the flags are 0 and the fallback is null.
  const char* fallback = code_page == CP_UTF8 ? nullptr : "?";
  const int length =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, fallback, nullptr);
  if (length <= 0) return bytes;
  bytes.resize(static_cast<size_t>(length));
  WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), length, fallback, nullptr);
  return bytes;
}

std::wstring WideFromUtf8(std::string_view text) { return WideFromBytes(text, CP_UTF8); }

std::string Utf8FromWide(std::wstring_view wide) { return BytesFromWide(wide, CP_UTF8); }

std::string RedirectedText(std::string_view utf8, bool& last_was_cr) {
  const std::string bytes = BytesFromWide(WideFromBytes(utf8, CP_UTF8), 437);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16 + 2);
  for (char c : bytes) {
    // The caller keeps last_was_cr between calls, so "a\r" followed by "\n" in the next call gives
    // one CR LF, not CR CR LF.
    if (c == '\n' && !last_was_cr) out += '\r';
    out += c;
    last_was_cr = c == '\r';
  }
  return out;
}

// Goes by way of the byte: U+00A2 is 0x9B on 437, which code page 850 shows as U+00F8.
char16_t GlyphInCodePage(char16_t glyph437, unsigned code_page) {
  if (code_page == 437 || glyph437 < 0x80) return glyph437;
  const std::string byte = BytesFromWide(std::wstring(1, static_cast<wchar_t>(glyph437)), 437);
  if (byte.size() != 1 || byte[0] == '?') return glyph437;  // a control byte's glyph
  const std::wstring shown = WideFromBytes(byte, code_page);
  return shown.size() == 1 ? static_cast<char16_t>(shown[0]) : glyph437;
}

}  // namespace dialsift
