// Host over the real POSIX file system.
#pragma once

#include <string>

#include "platform/host.h"

namespace dialsift {

// Locks the whole file open on fd (for writing) with a POSIX record lock,
// without waiting: kLocked when another program holds a lock of it, kNoLocks
// when the file system has no record locks either. What HostFile::Lock falls
// back to where flock is not supported.
HostError PosixRecordLock(int fd);

class PosixHost : public Host {
 public:
  // root: the host directory that the PC root "\" stands for. Relative paths
  // are relative to the process's current directory.
  explicit PosixHost(std::string root = "/");

  HostError List(const std::string& directory, std::vector<HostEntry>& entries) override;
  HostError Stat(const std::string& path, HostStat& out) override;
  HostError OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) override;
  // O_NONBLOCK, taken off again once the file is seen to be a regular one;
  // a file under another program's lease is waited for.
  HostError OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) override;
  // Creates with mode 0666 (the umask applies).
  HostError OpenWrite(const std::string& path, bool stream,
                      std::unique_ptr<HostFile>& out) override;
  std::string Root() const override { return root_; }
  size_t MaxPath() const override;
  bool TildeIsHome() const override { return true; }

 private:
  std::string root_;
};

}  // namespace dialsift
