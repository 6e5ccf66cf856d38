// The one place where host errors become the system's messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_stop.h"
#include "platform/host_error_kind.h"

namespace dialsift {

// Where a host error arose: at the file named, or at a directory on the way
// to it (which turns a missing entry into "Path not found").
enum class HostErrorPlace { kFile, kDirectory };

// The message for a host error; "Unprintable error" for a kind without a
// text of its own.
std::string_view HostErrorMessage(HostError error, HostErrorPlace place);

// Stops the run with the message for error at the given code address; the
// stop names the file (as given or as listed) and keeps the host error.
[[noreturn]] void StopOnHostError(HostError error, HostErrorPlace place, CodeAddress at,
                                  std::string_view file);

// The host's own reason for an error ("Permission denied"): the host's text
// for its code, or a text of the kind when there is no code.
std::string HostErrorReason(HostError error);

// The host's text for one of its own error codes; each host's layer defines
// it (strerror on POSIX, the system's message text on Windows).
std::string HostCodeReason(int code);

}  // namespace dialsift
