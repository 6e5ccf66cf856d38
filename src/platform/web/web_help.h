// The help text of the page: the program's usage as typed at the page's
// C:\> prompt, where nothing expands a pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialsift {

// The page's help text when the command tail is exactly one of --help, -h,
// -? and /?; nothing for every other tail.
std::optional<std::string> WebHelpFor(std::string_view command_tail);

}  // namespace dialsift
