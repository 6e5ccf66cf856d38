// Windows error codes as host errors.
#pragma once

#include <cstdint>

#include "platform/host_error_kind.h"

namespace dialsift {

// The kind of a Windows error code (GetLastError), keeping the code for the
// host's reason text; success for 0.
HostError WindowsHostError(uint32_t code);

// The Windows error code that stands for a kind (0 for none), for a host
// error the program made itself, so that its reason is Windows' words too.
uint32_t WindowsCodeOfKind(HostErrorKind kind);

// WindowsHostError(GetLastError()).
HostError LastWindowsHostError();

}  // namespace dialsift
