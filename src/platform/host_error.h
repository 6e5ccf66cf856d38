// The one place where host errno values become the system's messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace dialsift {

// Where a host error arose: at the file named, or at a directory on the way
// to it (which turns a missing entry into "Path not found").
enum class HostErrorPlace { kFile, kDirectory };

// The message for a host errno value; "Unprintable error" for any value
// without a text of its own.
std::string_view HostErrorMessage(int error, HostErrorPlace place);

// Stops the run with the message for error at the given code address; the
// stop names the file (as given or as listed) and keeps the errno value.
[[noreturn]] void StopOnHostError(int error, HostErrorPlace place, CodeAddress at,
                                  std::string_view file);

// The host's own text for an errno value ("Permission denied").
std::string HostErrorReason(int error);

}  // namespace dialsift
