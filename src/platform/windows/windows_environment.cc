#include "platform/windows/windows_environment.h"

#include <windows.h>

#include <algorithm>

namespace dialsift {

std::string CommandTailOf(std::string_view line) {
  // The program's name as the C runtime takes it: quotes open and close
  // stretches in which blanks belong to the name.
  size_t at = 0;
  bool quoted = false;
  while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
    if (line[at] == '"') quoted = !quoted;
    ++at;
  }
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  std::string_view tail = line.substr(at);
  return std::string(tail.substr(0, tail.find('\r')));
}

WindowsEnvironment::WindowsEnvironment() : WindowsEnvironment(GetCommandLineA()) {}

WindowsEnvironment::WindowsEnvironment(std::string_view command_line)
    : tail_(CommandTailOf(command_line)) {}

std::vector<std::string> WindowsEnvironment::Arguments() const {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < tail_.size()) {
    const size_t end = std::min(tail_.find(' ', at), tail_.size());
    if (end > at) words.push_back(tail_.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::string WindowsEnvironment::Variable(std::string_view name) const {
  const std::string key(name);
  std::string value(256, '\0');
  for (;;) {
    SetLastError(0);
    const DWORD length =
        GetEnvironmentVariableA(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};  // absent, or empty
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // too small: length is the size needed
  }
}

}  // namespace dialsift
