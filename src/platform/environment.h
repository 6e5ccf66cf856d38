// The process environment as the PC would see it: the command tail and
// environment variables.
#pragma once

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

// The real process: argv[1..] joined with single spaces (a CR ends the tail),
// variables from envp, PATH with its ':' separators turned into ';'.
class PosixEnvironment : public Environment {
 public:
  PosixEnvironment(int argc, char** argv, char** envp);
  std::string CommandTail() const override { return tail_; }
  std::string Variable(std::string_view name) const override;

 private:
  std::string tail_;
  char** envp_;
};

}  // namespace dialsift
