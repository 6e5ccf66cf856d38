// The raw host: POSIX-meaning primitives on host paths (case-sensitive names,
// '/' separators, errno results). Everything PC-shaped (drives, backslashes,
// case-insensitive lookup, wildcards, the system's messages) is built on top of
// it in FileSystem, so the real host and the in-memory one differ only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialsift {

enum class HostKind { kFile, kDirectory, kOther };

struct HostStat {
  HostKind kind = HostKind::kOther;
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// An entry of a directory listing, with what the listing itself tells of it
// (a host that tells nothing leaves both empty, and Stat is asked instead).
struct HostEntry {
  std::string name;
  // Ordinary file, directory or other; empty for a symbolic link (what it
  // points to counts) or when the listing does not say.
  std::optional<HostKind> kind;
  std::optional<uint64_t> size;  // for an ordinary file, when the listing gives it
};

// An open host file. Every call returns 0 or an errno value.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Reads up to size bytes into buffer; got is 0 at end of file.
  virtual int Read(char* buffer, size_t size, size_t& got) = 0;
  // What the open file is: its kind, size and identity.
  virtual int Stat(HostStat& out) = 0;
  // Writes all size bytes or fails; written is the number of bytes that
  // reached the file either way (a full disk takes part of a write).
  virtual int Write(const char* data, size_t size, size_t& written) = 0;
  virtual int Seek(uint64_t offset) = 0;
  // Cuts the file to size bytes (to take back part of a failed write).
  virtual int Truncate(uint64_t size) = 0;
  virtual int Close() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // The entries of a directory ("." and ".." left out), in any order.
  virtual int List(const std::string& directory, std::vector<HostEntry>& entries) = 0;
  // Follows symbolic links.
  virtual int Stat(const std::string& path, HostStat& out) = 0;
  virtual int OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) = 0;
  // Creates the file when missing, empties it when present.
  virtual int OpenWrite(const std::string& path, std::unique_ptr<HostFile>& out) = 0;
  // The host directory that a PC root "\" stands for: "/" on a real host, a
  // scratch directory in tests. Relative host paths are relative to the
  // current directory.
  virtual std::string Root() const = 0;
  // The longest host path accepted (PATH_MAX on a real host).
  virtual size_t MaxPath() const = 0;
};

}  // namespace dialsift
