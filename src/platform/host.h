// The raw host: POSIX-meaning primitives on host paths (case-sensitive names,
// '/' separators, errno results). Everything PC-shaped (drives, backslashes,
// case-insensitive lookup, wildcards, the system's messages) is built on top of
// it in FileSystem, so the real host and the in-memory one differ only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dialsift {

// kStream: a character device, FIFO or socket, written as a stream of bytes.
enum class HostKind { kFile, kDirectory, kBlockDevice, kStream, kOther };

struct HostStat {
  HostKind kind = HostKind::kOther;
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// An open host file. Every call returns 0 or an errno value.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Reads up to size bytes into buffer; got is 0 at end of file.
  virtual int Read(char* buffer, size_t size, size_t& got) = 0;
  // Writes all size bytes or fails; written is the number of bytes that
  // reached the file either way (a full disk takes part of a write).
  virtual int Write(const char* data, size_t size, size_t& written) = 0;
  virtual int Seek(uint64_t offset) = 0;
  // Cuts the file to size bytes (to empty it, or to take back part of a
  // failed write).
  virtual int Truncate(uint64_t size) = 0;
  // The kind and identity of the file actually open.
  virtual int Stat(HostStat& out) = 0;
  // Locks the whole file for this handle, exclusively and without waiting:
  // EWOULDBLOCK when another process holds it. Released by Close.
  virtual int Lock() = 0;
  virtual int Close() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // The entry names of a directory ("." and ".." left out), in any order.
  virtual int List(const std::string& directory, std::vector<std::string>& names) = 0;
  // Follows symbolic links.
  virtual int Stat(const std::string& path, HostStat& out) = 0;
  virtual int OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) = 0;
  // Opens for writing, creating the file when missing; never empties it.
  // stream: a character device, FIFO or socket, opened for writing alone (a
  // FIFO without a reader fails); otherwise the file is opened for reading
  // too, so that its first bytes can be judged before it is emptied.
  virtual int OpenWrite(const std::string& path, bool stream, std::unique_ptr<HostFile>& out) = 0;
  // The host directory that a PC root "\" stands for: "/" on a real host, a
  // scratch directory in tests. Relative host paths are relative to the
  // current directory.
  virtual std::string Root() const = 0;
  // The longest host path accepted (PATH_MAX on a real host).
  virtual size_t MaxPath() const = 0;
};

}  // namespace dialsift
