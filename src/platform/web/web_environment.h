// The process environment in the page: the command tail as typed at the
// page's C:\> prompt, and no variables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

class WebEnvironment : public Environment {
 public:
  // tail: the text typed after the program's name (blanks around it dropped;
  // a CR ends it, as on the PC).
  explicit WebEnvironment(std::string_view tail);
  // The tail cut at its spaces, runs of them as one, as the PC cut it.
  std::vector<std::string> Arguments() const override;
  std::string CommandTail() const override { return tail_; }
  // The page sets no variable: PATH is empty, so the configuration file is
  // looked for in the current folder and the root of drive C:, which are one.
  std::string Variable(std::string_view name) const override;

 private:
  std::string tail_;
};

}  // namespace dialsift
