// The process environment as the PC would see it: the command-line words, the
// command tail and environment variables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialsift {

class Environment {
 public:
  virtual ~Environment() = default;
  // The command-line parameters, one per word as the host split them (empty ones skipped).
  virtual std::vector<std::string> Arguments() const = 0;
  // The text after the program name: the arguments joined with single spaces.
  virtual std::string CommandTail() const = 0;
  // The value of a variable by exact, case-sensitive name; empty when absent.
  // PATH is presented with ';' between its entries.
  virtual std::string Variable(std::string_view name) const = 0;
};

}  // namespace dialsift
