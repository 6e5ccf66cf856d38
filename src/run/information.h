// The two requests a command line can make instead of a run: the help text
// and the version. They are recognised before anything is drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialsift {

// The plain text to write when the command tail, as typed and before any
// upper-casing, is exactly one of --help, -h, -? and /? (the help text) or
// --version and -V ("dialsift 1.04", then the copyright and the licence, as
// GNU programs write them), blanks (spaces, tabs) around it aside; nothing for
// every other tail, which starts a run as before. None of these words reads as
// an area code.
// Whose words the help text is in: a POSIX shell's (quote the pattern, the
// manual page, signal statuses), those of cmd.exe and PowerShell, or those of
// the web page's prompt (its drive C:, DIR, TYPE and DEL).
enum class HelpWords { kPosix, kWindows, kWeb };

std::optional<std::string> InformationFor(std::string_view command_tail,
                                          HelpWords words = HelpWords::kPosix);

}  // namespace dialsift
