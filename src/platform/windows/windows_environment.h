// The process environment of a Windows host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// The command tail is the command line (GetCommandLine) after the program's
// name and the blanks that follow it, exactly as typed: no C runtime quoting
// applied, wildcards as given; a CR ends it. Variables are the system's
// (names without regard to case, as Windows has them); PATH is already
// separated by ';'.
class WindowsEnvironment : public Environment {
 public:
  WindowsEnvironment();
  // The tail of the given command line, for tests.
  explicit WindowsEnvironment(std::string_view command_line);
  // The tail cut at its spaces, runs of them as one.
  std::vector<std::string> Arguments() const override;
  std::string CommandTail() const override { return tail_; }
  std::string Variable(std::string_view name) const override;

 private:
  std::string tail_;
};

// The text after the program's name in a Windows command line: the name ends
// at the first blank (space or tab) outside double quotes; the blanks after it
// are skipped; a CR ends the tail.
std::string CommandTailOf(std::string_view command_line);

}  // namespace dialsift
