// The system's text rules: upper-casing changes only the bytes a to z, and
// trimming removes the space 0x20 only, never tabs.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline char UpperCaseByte(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void UpperCase(std::string& text) {
  for (char& c : text) c = UpperCaseByte(c);
}

// Replaces out by the upper-cased text, reusing out's storage.
inline void UpperCaseInto(std::string_view text, std::string& out) {
  out.assign(text);
  UpperCase(out);
}

inline std::string UpperCased(std::string_view text) {
  std::string copy(text);
  UpperCase(copy);
  return copy;
}

// Removes 0x20 spaces at both ends.
inline std::string_view TrimSpaces(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace dialsift
