// The real host of this build (POSIX or Windows), for the tests that run on
// real files in a scratch directory.
#pragma once

#ifdef _WIN32
#include "platform/windows/windows_host.h"
#else
#include "platform/posix/posix_host.h"
#endif

namespace dialsift {

#ifdef _WIN32
using BuildHost = WindowsHost;
inline constexpr const char* kBuildHostName = "Windows";
#else
using BuildHost = PosixHost;
inline constexpr const char* kBuildHostName = "Posix";
#endif

}  // namespace dialsift
