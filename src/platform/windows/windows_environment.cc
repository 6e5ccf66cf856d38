/*
 * Splits the command line while it is still UTF-16 and converts each finished word to the code
 * page. The tail and the arguments both come from the words stored at construction, while a
 * variable is asked of the system at each call.
 */
#include "platform/windows/windows_environment.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/windows_text.h"

namespace dialsift {

std::vector<std::wstring> CommandLineWords(std::wstring_view line) {
  line = line.substr(0, line.find(L'\r'));
  size_t at = 0;
  bool quoted = false;
  // The program's name, as the C runtime takes it.
  while (at < line.size() && (quoted || (line[at] != L' ' && line[at] != L'\t'))) {
    if (line[at] == L'"') quoted = !quoted;
    ++at;
  }
  std::vector<std::wstring> words;
  std::wstring word;
  quoted = false;
  // Runs one step past the end, where a blank is assumed, so the last word is stored even if its
  // quote was never closed.
  for (; at <= line.size(); ++at) {
    const bool end = at == line.size();
    const wchar_t c = end ? L' ' : line[at];
    if (c == L'"') {
      quoted = !quoted;
    } else if ((c == L' ' || c == L'\t') && (!quoted || end)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no specified value, so it is emptied before the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

std::string UnquotedPath(std::string_view path) {
  std::string out(path);
  std::erase(out, '"');
  return out;
}

WindowsEnvironment::WindowsEnvironment(unsigned code_page)
    : WindowsEnvironment(GetCommandLineW(), code_page) {}

WindowsEnvironment::WindowsEnvironment(std::wstring_view command_line, unsigned code_page)
    : code_page_(code_page) {
  for (const std::wstring& word : CommandLineWords(command_line)) {
    words_.push_back(BytesFromWide(word, code_page_));
  }
}

// The quotes are already gone: "A B" C gives A B C, though Arguments() holds two words.
std::string WindowsEnvironment::CommandTail() const {
  std::string tail;
  for (const std::string& word : words_) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

std::string WindowsEnvironment::Variable(std::string_view name) const {
  const std::wstring key = WideFromBytes(name, code_page_);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};  // absent, or empty
    if (length < value.size()) {
      value.resize(length);
      break;
    }
    // This length counts the closing null, unlike the one on success: 300 characters report 301,
    // and the next pass returns 300, which fits.
    value.resize(length);  // too small: length is the size needed
  }
  std::string bytes = BytesFromWide(value, code_page_);
  return CompareStringOrdinal(key.c_str(), -1, L"PATH", -1, TRUE) == CSTR_EQUAL
             ? UnquotedPath(bytes)
             : bytes;
}

}  // namespace dialsift
