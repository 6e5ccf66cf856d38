// The process environment of a POSIX host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// argv[1..] joined with single spaces (a CR ends the tail), variables from
// envp, PATH with its ':' separators turned into ';'.
class PosixEnvironment : public Environment {
 public:
  PosixEnvironment(int argc, char** argv, char** envp);
  std::string CommandTail() const override { return tail_; }
  std::vector<std::string> Arguments() const override { return words_; }
  std::string Variable(std::string_view name) const override;

 private:
  std::string tail_;
  std::vector<std::string> words_;  // argv[1..], the empty ones left out
  char** envp_;
};

}  // namespace dialsift
