// The process environment of the tests.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// A fixed command line and variables for tests, held as the PC sees them (a
// PATH value is given with ';' separators and returned unchanged). The words
// are those given in arguments or, when none are, the tail cut at its spaces;
// the tail is the one given or, when arguments are, their words joined with
// single spaces.
class MemoryEnvironment : public Environment {
 public:
  std::vector<std::string> Arguments() const override {
    std::vector<std::string> words;
    if (arguments) {
      for (const std::string& word : *arguments) {
        if (!word.empty()) words.push_back(word);
      }
      return words;
    }
    size_t at = 0;
    while (at < tail.size()) {
      const size_t end = std::min(tail.find(' ', at), tail.size());
      if (end > at) words.push_back(tail.substr(at, end - at));
      at = end + 1;
    }
    return words;
  }
  std::string CommandTail() const override {
    if (!arguments) return tail;
    std::string joined;
    for (const std::string& word : Arguments()) joined += (joined.empty() ? "" : " ") + word;
    return joined;
  }
  std::string Variable(std::string_view name) const override {
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
  }

  std::string tail;
  std::optional<std::vector<std::string>> arguments;  // as a shell passes them
  std::map<std::string, std::string, std::less<>> variables;
};

}  // namespace dialsift
