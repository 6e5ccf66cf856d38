#include "test_world.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/posix/posix_host.h"
#include "support/memory_host.h"
#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

class PosixWorld : public TestWorld {
 public:
  PosixWorld() : saved_cwd_(fs::current_path()) {
    fs::create_directory(root_ / "work");
    fs::current_path(root_ / "work");
    host_ = std::make_unique<PosixHost>(root_.string());
  }
  ~PosixWorld() override { fs::current_path(saved_cwd_); }

  Host& host() override { return *host_; }
  void File(std::string_view path, std::string_view bytes) override {
    fs::create_directories((root_ / path).parent_path());
    WriteFile(root_ / path, bytes);
  }
  void Directory(std::string_view path) override { fs::create_directories(root_ / path); }
  void Link(std::string_view path, std::string_view target) override {
    fs::create_symlink(root_ / target, root_ / path);
  }
  void FullDevice(std::string_view path) override { fs::create_symlink("/dev/full", root_ / path); }
  bool CaseSensitive() override { return !fs::exists(root_ / "WORK"); }

 private:
  fs::path saved_cwd_;
  ScratchDirectory scratch_{"platform"};
  const fs::path& root_ = scratch_.path();
  std::unique_ptr<PosixHost> host_;
};

class MemoryWorld : public TestWorld {
 public:
  Host& host() override { return host_; }
  void File(std::string_view path, std::string_view bytes) override {
    host_.AddFile("/" + std::string(path), bytes);
  }
  void Directory(std::string_view path) override { host_.AddDirectory("/" + std::string(path)); }
  void Link(std::string_view path, std::string_view target) override {
    host_.AddLink("/" + std::string(path), "/" + std::string(target));
  }
  void FullDevice(std::string_view path) override {
    File(path, "");
    host_.Fail("/" + std::string(path), MemoryHost::Operation::kWrite, HostErrorKind::kDiskFull);
  }

 private:
  MemoryHost host_;
};

}  // namespace

std::optional<std::string> TestWorld::Contents(std::string_view path) {
  std::unique_ptr<HostFile> file;
  std::string full = host().Root() + "/" + std::string(path);
  if (host().OpenRead(full, file)) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  size_t got = 0;
  while (!file->Read(buffer, sizeof buffer, got) && got > 0) bytes.append(buffer, got);
  return bytes;
}

std::vector<std::string> TestWorld::Names(std::string_view directory) {
  std::vector<HostEntry> entries;
  host().List(host().Root() + "/" + std::string(directory), entries);
  std::vector<std::string> names;
  for (HostEntry& entry : entries) names.push_back(std::move(entry.name));
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<TestWorld> MakeTestWorld(HostType type) {
  if (type == HostType::kPosix) return std::make_unique<PosixWorld>();
  return std::make_unique<MemoryWorld>();
}

}  // namespace dialsift
