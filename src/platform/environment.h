// The process environment as the PC would see it: the command tail and
// environment variables.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace dialsift {

class Environment {
 public:
  virtual ~Environment() = default;
  // The text after the program name: the arguments joined with single spaces.
  virtual std::string CommandTail() const = 0;
  // The value of a variable by exact, case-sensitive name; empty when absent.
  // PATH is presented with ';' between its entries.
  virtual std::string Variable(std::string_view name) const = 0;
};

// A fixed tail and variables for tests, held as the PC sees them (a PATH
// value is given with ';' separators and returned unchanged).
class MemoryEnvironment : public Environment {
 public:
  std::string CommandTail() const override { return tail; }
  std::string Variable(std::string_view name) const override;

  std::string tail;
  std::map<std::string, std::string, std::less<>> variables;
};

}  // namespace dialsift
