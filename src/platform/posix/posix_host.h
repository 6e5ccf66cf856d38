// Host over the real POSIX file system.
#pragma once

#include <string>

#include "platform/host.h"

namespace dialsift {

class PosixHost : public Host {
 public:
  // root: the host directory that the PC root "\" stands for. Relative paths
  // are relative to the process's current directory.
  explicit PosixHost(std::string root = "/");

  HostError List(const std::string& directory, std::vector<HostEntry>& entries) override;
  HostError Stat(const std::string& path, HostStat& out) override;
  HostError OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) override;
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
