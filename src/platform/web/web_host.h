// Drive C: of the page: the folder /c of Emscripten's in-memory file system,
// which the page fills with the files of its drive before each run and reads
// back after it. The POSIX file host serves it unchanged.
#pragma once

#include "platform/posix/posix_host.h"

namespace dialsift {

class WebHost : public PosixHost {
 public:
  // The root of the drive, which is also the current folder.
  static constexpr const char* kDriveRoot = "/c";
  // Makes the root the current folder (creating it when the page did not).
  WebHost();
  // No shell: a leading ~ is part of the name, as on the PC.
  bool TildeIsHome() const override { return false; }
};

}  // namespace dialsift
