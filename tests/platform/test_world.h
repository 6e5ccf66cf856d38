// One small file tree built on either host, so that the build's host (POSIX
// or Windows) and the in-memory host run the same cases. Paths are relative to the PC root and use
// '/'; the current directory is "work".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace dialsift {

class TestWorld {
 public:
  virtual ~TestWorld() = default;
  virtual Host& host() = 0;
  virtual void File(std::string_view path, std::string_view bytes) = 0;
  virtual void Directory(std::string_view path) = 0;
  // A symbolic link at path to target (both relative to the root); false
  // when the host cannot make one.
  virtual bool Link(std::string_view path, std::string_view target) = 0;
  // A file at path whose writes fail with a full disk; false when the host
  // has no such device.
  virtual bool FullDevice(std::string_view path) = 0;
  // False on a host that folds case itself, where same-name-in-other-case
  // entries cannot be built.
  virtual bool CaseSensitive() { return true; }
  // Whether the system has the drive (upper-case letter): C: alone on a
  // host of one drive.
  virtual bool HasDrive(char letter) { return letter == 'C'; }

  // The bytes of the file at exactly this host path; nullopt when none.
  std::optional<std::string> Contents(std::string_view path);
  // The entry names of a directory in byte order.
  std::vector<std::string> Names(std::string_view directory);
};

enum class HostType { kBuild, kMemory };

// A fresh world: for kBuild a scratch directory (removed afterwards) that is
// the current directory's parent while the world lives.
std::unique_ptr<TestWorld> MakeTestWorld(HostType type);

}  // namespace dialsift
