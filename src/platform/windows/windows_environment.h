// The process environment of a Windows host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace dialsift {

// The command line is GetCommandLineW's, split as Windows programs split it
// (CommandLineWords) and taken into the code page; the command tail is its
// words joined with single spaces. Variables are the system's (names without
// regard to case, as Windows has them), in the code page; PATH is already
// separated by ';', and the double quotes around or within an entry are
// removed, as the system's own search does.
class WindowsEnvironment : public Environment {
 public:
  explicit WindowsEnvironment(unsigned code_page);
  // The given command line, for tests.
  WindowsEnvironment(std::wstring_view command_line, unsigned code_page);
  std::string CommandTail() const override;
  std::vector<std::string> Arguments() const override { return words_; }
  std::string Variable(std::string_view name) const override;

 private:
  unsigned code_page_;
  std::vector<std::string> words_;
};

// The parameters of a Windows command line, after the program's name (which
// ends at the first blank outside double quotes): words are separated by runs
// of blanks (space, tab) outside double quotes; a double quote opens or closes
// a stretch in which blanks belong to the word, and is itself removed. A
// backslash is a character like any other, as on the PC ("C:\MY LISTS\" is
// C:\MY LISTS\). A CR ends the line; empty words are skipped.
std::vector<std::wstring> CommandLineWords(std::wstring_view command_line);

// A PATH value with the double quotes removed from its entries.
std::string UnquotedPath(std::string_view path);

}  // namespace dialsift
