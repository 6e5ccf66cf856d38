// The process environment of the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace dialsift {

// A fixed tail and variables for tests, held as the PC sees them (a PATH
// value is given with ';' separators and returned unchanged).
class MemoryEnvironment : public Environment {
 public:
  std::string CommandTail() const override { return tail; }
  std::string Variable(std::string_view name) const override {
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
  }

  std::string tail;
  std::map<std::string, std::string, std::less<>> variables;
};

}  // namespace dialsift
