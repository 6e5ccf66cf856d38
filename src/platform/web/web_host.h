// Drive C: of the page: the root of Emscripten's in-memory file system,
// which the page fills with the files of its drive before each run and reads
// back after it (its own folders, /dev, /tmp ..., are never shown as files).
// The root is where ".." ends, as on the PC. The POSIX file host serves it
// unchanged.
#pragma once

#include <string>

#include "platform/posix/posix_host.h"

namespace dialsift {

class WebHost : public PosixHost {
 public:
  // The root of the drive, which is also the current folder.
  static constexpr const char* kDriveRoot = "/";
  // Makes the root the current folder.
  WebHost();
  // No shell: a leading ~ is part of the name, as on the PC, and nothing
  // expands a pattern before the program sees it.
  bool TildeIsHome() const override { return false; }
  bool ShellExpandsWildcards() const override { return false; }
  // As the PC writes a name: backslashes between its parts, and C: before
  // one from the root.
  std::string Shown(const std::string& path) const override;
};

}  // namespace dialsift
