// The line on standard error that gives the cause of a stop.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

class ErrorStop;

// "dialsift: <message>: <file>: <the host's reason>", the parts the stop
// does not have left out; for "File already exists" a hint instead of the
// reason. Control bytes of a file name are shown as \xNN, never written raw.
std::string DiagnosticLine(const ErrorStop& stop);

// "dialsift: no file matches <pattern>".
std::string NoFileMatchesLine(std::string_view pattern);

}  // namespace dialsift
