// The process environment of a POSIX host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// The arguments argv[1..] as the shell split and unquoted them (empty ones
// skipped), the tail their words joined with single spaces (a CR ends it),
// variables from envp, PATH with its ':' separators turned into ';'.
class PosixEnvironment : public Environment {
 public:
  PosixEnvironment(int argc, char** argv, char** envp);
  std::vector<std::string> Arguments() const override { return arguments_; }
  std::string CommandTail() const override { return tail_; }
  std::string Variable(std::string_view name) const override;

 private:
  std::vector<std::string> arguments_;
  std::string tail_;
  char** envp_;
};

}  // namespace dialsift
