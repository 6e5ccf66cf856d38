// The raw host: primitives on host paths (the host's own names, '/' between
// components, HostError results). Everything PC-shaped (drives, backslashes,
// case-insensitive lookup, wildcards, the system's messages) is built on top of
// it in FileSystem, so the real hosts and the in-memory one differ only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_error_kind.h"

namespace dialsift {

// kStream: a character device, FIFO or socket, written as a stream of bytes.
enum class HostKind { kFile, kDirectory, kBlockDevice, kStream, kOther };

struct HostStat {
  HostKind kind = HostKind::kOther;
  uint64_t size = 0;
  // The file's identity: equal for two opens of the same file.
  uint64_t device = 0;
  uint64_t inode = 0;
};

// A directory entry as listed, with what the listing itself tells of it.
// hidden follows the host's own rule (a leading dot on POSIX, the hidden or
// system attribute on Windows).
struct HostEntry {
  std::string name;
  // The host path that opens the entry, where the directory joined with its
  // name may not (Windows: its own wide name, whatever the code page can show
  // of it, past the device names); empty: the directory joined with name.
  std::string path;
  // The entry's short (8.3) name, where the host keeps one besides a longer
  // name: a pattern that matches it finds the entry, as on the host itself.
  std::string short_name;
  bool hidden = false;
  // Ordinary file, directory or other; empty for a symbolic link (what it
  // points to counts) or when the listing does not say: Stat is asked then.
  std::optional<HostKind> kind;
  std::optional<uint64_t> size;  // for an ordinary file, when the listing gives it
};

// An open host file. Every call returns success or the host's error.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Reads up to size bytes into buffer; got is 0 at end of file.
  virtual HostError Read(char* buffer, size_t size, size_t& got) = 0;
  // Reads up to size bytes from offset on, leaving the position where it is;
  // got is 0 at or past the end. Several threads may read one file so.
  virtual HostError ReadAt(uint64_t offset, char* buffer, size_t size, size_t& got) = 0;
  // Writes all size bytes or fails; written is the number of bytes that
  // reached the file either way (a full disk takes part of a write).
  virtual HostError Write(const char* data, size_t size, size_t& written) = 0;
  virtual HostError Seek(uint64_t offset) = 0;
  // Cuts the file to size bytes (to empty it, or to take back part of a
  // failed write).
  virtual HostError Truncate(uint64_t size) = 0;
  // The kind, size and identity of the file actually open.
  virtual HostError Stat(HostStat& out) = 0;
  // Locks the whole file for this handle, exclusively and without waiting:
  // kLocked when another program holds it, kNoLocks when the file system
  // cannot lock it (by any lock the host has). Released by Close.
  virtual HostError Lock() = 0;
  virtual HostError Close() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // The entries of a directory ("." and ".." left out), in any order.
  virtual HostError List(const std::string& directory, std::vector<HostEntry>& entries) = 0;
  // Follows symbolic links.
  virtual HostError Stat(const std::string& path, HostStat& out) = 0;
  virtual HostError OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) = 0;
  // Opens for reading a file that a listing gave as an ordinary file, without
  // waiting: whatever has taken its name since (a FIFO, a device) is opened
  // without waiting for a writer or the device, and shows as such in Stat.
  virtual HostError OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) = 0;
  // Opens for writing, creating the file when missing; never empties it.
  // stream: a character device, FIFO or socket, opened for writing alone (a
  // FIFO without a reader fails); otherwise the file is opened for reading
  // too, so that its first bytes can be judged before it is emptied.
  virtual HostError OpenWrite(const std::string& path, bool stream,
                              std::unique_ptr<HostFile>& out) = 0;
  // The host directory that a PC root "\" stands for: "/" on a real host, a
  // scratch directory in tests. Relative host paths are relative to the
  // current directory.
  virtual std::string Root() const = 0;
  // The longest host path accepted (PATH_MAX on a real host).
  virtual size_t MaxPath() const = 0;
  // Whether the drive of a leading "X:" (letter upper-cased) can be used:
  // kDriveMissing for a drive the system does not have, kDiskNotReady for
  // one without its medium. A host of one drive has C: alone.
  virtual HostError CheckDrive(char letter) const {
    return letter == 'C' ? HostError{} : HostError{HostErrorKind::kDriveMissing, 0};
  }
  // Where a name starts: at the root (from_root) or the current directory of
  // the drive letter given (0: no drive given). A host of one drive ignores
  // the letter: the root, or "" for the current directory.
  virtual std::string Base(char letter, bool from_root) const {
    (void)letter;
    return from_root ? Root() : std::string();
  }
  // True where a name that begins with two separators and no drive is a
  // network name (\\server\share), which such a host does not resolve: it
  // gives "Bad file name". Elsewhere the doubled separator is the root.
  virtual bool NetworkNamesRefused() const { return false; }
  // A host path as the host's users write it, for what the program tells
  // them (Windows: with backslashes).
  virtual std::string Shown(const std::string& path) const { return path; }
  // True where a shell expands wildcards before the program sees them, so
  // that a pattern must be quoted; the hints say so only there.
  virtual bool ShellExpandsWildcards() const { return true; }
  // The host's own error code for an error of the kind that came without one
  // (the program found no entry, a folder where a file was meant), so that
  // its reason is in the host's words; 0: the POSIX words.
  virtual int CodeOfKind(HostErrorKind kind) const {
    (void)kind;
    return 0;
  }
  // True where a name the user gives that is "~" alone, or "~" and a
  // separator and more, stands for the home folder, as a POSIX shell makes it
  // of such a word left unquoted. Elsewhere "~" is a name like any other.
  virtual bool TildeIsHome() const { return false; }
};

}  // namespace dialsift
