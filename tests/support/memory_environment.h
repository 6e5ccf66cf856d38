// The process environment of the tests.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// A fixed tail and variables for tests, held as the PC sees them (a PATH
// value is given with ';' separators and returned unchanged).
class MemoryEnvironment : public Environment {
 public:
  std::string CommandTail() const override { return tail; }
  // The tail's words, split at spaces.
  std::vector<std::string> Arguments() const override {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = tail.find_first_not_of(' ', at)) != std::string::npos) {
      const size_t end = std::min(tail.find(' ', at), tail.size());
      words.push_back(tail.substr(at, end - at));
      at = end;
    }
    return words;
  }
  std::string Variable(std::string_view name) const override {
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
  }

  std::string tail;
  std::map<std::string, std::string, std::less<>> variables;
};

}  // namespace dialsift
