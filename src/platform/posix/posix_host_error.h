// errno values as host errors.
#pragma once

#include "platform/host_error_kind.h"

namespace dialsift {

// The kind of an errno value, keeping the value for the host's reason text;
// success for 0.
HostError PosixHostError(int errno_value);

// PosixHostError(errno).
HostError LastPosixHostError();

}  // namespace dialsift
