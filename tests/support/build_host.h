// The real host of this build (POSIX or Windows), for the tests that run on
// real files in a scratch directory.
#pragma once

#ifdef _WIN32
#include <string>
#include <utility>

#include "platform/windows/windows_host.h"
#include "platform/windows/windows_text.h"
#else
#include "platform/posix/posix_host.h"
#endif

namespace dialsift {

#ifdef _WIN32
// The Windows host in the console's code page, as the program builds it.
class BuildHost : public WindowsHost {
 public:
  explicit BuildHost(std::string root = "/") : WindowsHost(WindowsCodePage(), std::move(root)) {}
};
inline constexpr const char* kBuildHostName = "Windows";
#else
using BuildHost = PosixHost;
inline constexpr const char* kBuildHostName = "Posix";
#endif

}  // namespace dialsift
