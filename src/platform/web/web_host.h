// Drive C: of the page: the root of Emscripten's in-memory file system,
// which the page fills with the files of its drive before each run and reads
// back after it (its own folders, /dev, /tmp ..., are never shown as files).
// The root is where ".." ends, as on the PC. The POSIX file host serves it
// unchanged.
#pragma once

#include "platform/posix/posix_host.h"

namespace dialsift {

class WebHost : public PosixHost {
 public:
  // The root of the drive, which is also the current folder.
  static constexpr const char* kDriveRoot = "/";
  // Makes the root the current folder.
  WebHost();
  // No shell: a leading ~ is part of the name, as on the PC.
  bool TildeIsHome() const override { return false; }
};

}  // namespace dialsift
