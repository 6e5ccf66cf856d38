// The process environment of a POSIX host.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace dialsift {

// argv[1..] joined with single spaces (a CR ends the tail), variables from
// envp, PATH with its ':' separators turned into ';'.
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
