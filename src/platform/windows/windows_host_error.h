// Windows error codes as host errors.
#pragma once

#include <cstdint>

#include "platform/host_error_kind.h"

namespace dialsift {

// The kind of a Windows error code (GetLastError), keeping the code for the
// host's reason text; success for 0.
HostError WindowsHostError(uint32_t code);

// WindowsHostError(GetLastError()).
HostError LastWindowsHostError();

}  // namespace dialsift
