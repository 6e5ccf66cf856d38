/*
 * Gives tests one interface over two hosts: the build's own host on a scratch directory, and the
 * in-memory host. Setup calls take paths relative to the root, which one world joins to the
 * scratch directory and the other prefixes with a slash. Reading back goes through host() alone,
 * so both worlds share that code.
 */
#include "test_world.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/build_host.h"
#include "support/memory_host.h"
#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// The build's host over a scratch directory that stands for the PC root.
class HostWorld : public TestWorld {
 public:
  // The current directory belongs to the whole process, so the old one is saved before the move
  // into work and put back by the destructor.
  HostWorld() : saved_cwd_(fs::current_path()) {
    fs::create_directory(root_ / "work");
    fs::current_path(root_ / "work");
    host_ = std::make_unique<BuildHost>(root_.string());
  }
  // This body runs before the members are destroyed, so the process has left the scratch directory
  // by the time scratch_ goes.
  ~HostWorld() override { fs::current_path(saved_cwd_); }

  Host& host() override { return *host_; }
  void File(std::string_view path, std::string_view bytes) override {
    fs::create_directories((root_ / path).parent_path());
    WriteFile(root_ / path, bytes);
#ifdef _WIN32
    // A name that begins with a dot is hidden on POSIX; here the attribute
    // says it.
    if (fs::path(path).filename().string().front() == '.') {
      SetFileAttributesA((root_ / path).string().c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
#endif
  }
  void Directory(std::string_view path) override { fs::create_directories(root_ / path); }
  bool Link(std::string_view path, std::string_view target) override {
    const fs::path from = root_ / path;
    const fs::path to = root_ / target;
#ifdef _WIN32
    // Without developer mode or the right, and under Wine, no link is made
    // (Wine reports success all the same).
    DWORD flags = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Windows fixes the type of a link when it is made, so a target directory must exist before
    // this call.
    if (fs::is_directory(to)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    CreateSymbolicLinkA(from.string().c_str(), to.string().c_str(), flags);
    // With an error code, symlink_status does not throw when no link was made; the result is then
    // simply false.
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(from, error));
#else
    if (fs::is_directory(to)) {
      fs::create_directory_symlink(to, from);
    } else {
      fs::create_symlink(to, from);
    }
    return true;
#endif
  }
  bool FullDevice(std::string_view path) override {
#ifdef _WIN32
    (void)path;
    return false;  // no device that is always full
#else
    // On Linux each write to /dev/full fails with the disk-full error.
    fs::create_symlink("/dev/full", root_ / path);
    return true;
#endif
  }
  // The constructor made "work"; finding it as "WORK" too means that the file system ignores case.
  bool CaseSensitive() override { return !fs::exists(root_ / "WORK"); }
  bool HasDrive(char letter) override {
#ifdef _WIN32
    // Bit 0 stands for drive A, so 'C' tests bit 2. The letter must be upper case.
    return (GetLogicalDrives() & (1u << (letter - 'A'))) != 0;
#else
    return letter == 'C';
#endif
  }

 private:
  fs::path saved_cwd_;
  ScratchDirectory scratch_{"platform"};
  // Initialised from scratch_, so it must be declared after it. host_ comes last and is therefore
  // destroyed before the directory object.
  const fs::path& root_ = scratch_.path();
  std::unique_ptr<BuildHost> host_;
};

class MemoryWorld : public TestWorld {
 public:
  Host& host() override { return host_; }
  void File(std::string_view path, std::string_view bytes) override {
    host_.AddFile("/" + std::string(path), bytes);
  }
  void Directory(std::string_view path) override { host_.AddDirectory("/" + std::string(path)); }
  bool Link(std::string_view path, std::string_view target) override {
    host_.AddLink("/" + std::string(path), "/" + std::string(target));
    return true;
  }
  bool FullDevice(std::string_view path) override {
    // The entry exists and is empty, so only writing to it reports the full disk.
    File(path, "");
    host_.Fail("/" + std::string(path), MemoryHost::Operation::kWrite, HostErrorKind::kDiskFull);
    return true;
  }

 private:
  MemoryHost host_;
};

}  // namespace

std::optional<std::string> TestWorld::Contents(std::string_view path) {
  std::unique_ptr<HostFile> file;
  std::string full = host().Root() + "/" + std::string(path);
  // A HostError is true on failure. Any failed open gives nullopt, while an existing empty file
  // gives an empty string.
  if (host().OpenRead(full, file)) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  size_t got = 0;
  while (!file->Read(buffer, sizeof buffer, got) && got > 0) bytes.append(buffer, got);
  return bytes;
}

std::vector<std::string> TestWorld::Names(std::string_view directory) {
  HostListing entries;
  host().List(host().Root() + "/" + std::string(directory), entries);
  std::vector<std::string> names;
  for (size_t i = 0; i < entries.size(); ++i) names.emplace_back(entries.name(i));
  // Sorted so that a test can compare names whatever order the host lists them in.
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<TestWorld> MakeTestWorld(HostType type) {
  if (type == HostType::kBuild) return std::make_unique<HostWorld>();
  return std::make_unique<MemoryWorld>();
}

}  // namespace dialsift
