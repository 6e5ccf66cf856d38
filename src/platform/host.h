// The raw host: primitives on host paths (the host's own names, '/' between
// components, HostError results). Everything PC-shaped (drives, backslashes,
// case-insensitive lookup, wildcards, the system's messages) is built on top of
// it in FileSystem, so the real hosts and the in-memory one differ only here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A directory's entries as listed, with what the listing itself tells of
// each. The names are kept in one block of bytes and every entry in two words
// beside it, so a listing of many entries costs little more than their names;
// what only some hosts give (a path of its own, a short name) costs nothing
// where it is not given.
class HostListing {
 public:
  // hidden follows the host's own rule (a leading dot on POSIX, the hidden or
  // system attribute on Windows). kind: ordinary file, directory or other;
  // empty for a symbolic link (what it points to counts) or when the listing
  // does not say: Stat is asked then. size: for an ordinary file, when the
  // listing gives it. path: the host path that opens the entry, where the
  // directory joined with its name may not (Windows: its own wide name,
  // whatever the code page can show of it, past the device names); empty: the
  // directory joined with name. short_name: the entry's short (8.3) name,
  // where the host keeps one besides a longer name: a pattern that matches it
  // finds the entry, as on the host itself. A host name is far shorter than
  // kMaxName bytes.
  void Add(std::string_view name, bool hidden, std::optional<HostKind> kind,
           std::optional<uint64_t> size, std::string_view path = {},
           std::string_view short_name = {}) {
    name = name.substr(0, kMaxName);
    const bool extras = !path.empty() || !short_name.empty();
    entries_.push_back({size.value_or(kNoSize),
                        Word(bytes_.size(), name.size(),
                             kind ? static_cast<uint64_t>(*kind) : kNoKind, hidden, extras)});
    bytes_.append(name);
    if (extras) {
      AppendSize(path.size());
      bytes_.append(path);
      AppendSize(short_name.size());
      bytes_.append(short_name);
    }
  }
  void clear() {
    entries_.clear();
    bytes_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  std::string_view name(size_t i) const {
    return std::string_view(bytes_).substr(entries_[i].at(), entries_[i].name_size());
  }
  std::string_view path(size_t i) const {
    if (!entries_[i].extras()) return {};
    return Extra(entries_[i].at() + entries_[i].name_size());
  }
  std::string_view short_name(size_t i) const {
    if (!entries_[i].extras()) return {};
    const size_t path_at = entries_[i].at() + entries_[i].name_size();
    return Extra(path_at + sizeof(uint32_t) + Extra(path_at).size());
  }
  bool hidden(size_t i) const { return entries_[i].hidden(); }
  std::optional<HostKind> kind(size_t i) const {
    if (entries_[i].kind() == kNoKind) return std::nullopt;
    return static_cast<HostKind>(entries_[i].kind());
  }
  std::optional<uint64_t> file_size(size_t i) const {
    if (entries_[i].size == kNoSize) return std::nullopt;
    return entries_[i].size;
  }
  // What a Stat told of the entry the listing left unsaid.
  void Settle(size_t i, HostKind kind, uint64_t size) {
    Entry& entry = entries_[i];
    entry.word = Word(entry.at(), entry.name_size(), static_cast<uint64_t>(kind), entry.hidden(),
                      entry.extras());
    entry.size = size;
  }
  // Keeps only the entries for which keep(i) holds, in their order; the
  // others' bytes are given back to the block.
  template <typename Keep>
  void KeepOnly(Keep keep) {
    size_t kept = 0;
    size_t end = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!keep(i)) continue;
      Entry entry = entries_[i];
      const size_t span = Span(i);
      std::memmove(bytes_.data() + end, bytes_.data() + entry.at(), span);
      entry.word = Word(end, entry.name_size(), entry.kind(), entry.hidden(), entry.extras());
      end += span;
      entries_[kept++] = entry;
    }
    entries_.resize(kept);
    bytes_.resize(end);
  }

 private:
  static constexpr size_t kMaxName = (size_t{1} << 19) - 1;
  static constexpr uint64_t kNoKind = 7;
  static constexpr uint64_t kNoSize = ~uint64_t{0};  // no file is that large
  // word, from its top bit down: where the name starts in bytes_ (40 bits),
  // its size (19), the kind (3), hidden (1) and whether a path and a short
  // name follow the name, each after its size (1).
  struct Entry {
    uint64_t size;
    uint64_t word;
    size_t at() const { return static_cast<size_t>(word >> 24); }
    size_t name_size() const { return static_cast<size_t>((word >> 5) & kMaxName); }
    uint64_t kind() const { return (word >> 2) & 7; }
    bool hidden() const { return (word >> 1) & 1; }
    bool extras() const { return word & 1; }
  };
  static uint64_t Word(size_t at, size_t name_size, uint64_t kind, bool hidden, bool extras) {
    return (static_cast<uint64_t>(at) << 24) | (static_cast<uint64_t>(name_size) << 5) |
           (kind << 2) | (static_cast<uint64_t>(hidden) << 1) | static_cast<uint64_t>(extras);
  }

  void AppendSize(size_t size) {
    const auto value = static_cast<uint32_t>(size);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // The extra text whose size is at byte at.
  std::string_view Extra(size_t at) const {
    uint32_t size = 0;
    bytes_.copy(reinterpret_cast<char*>(&size), sizeof size, at);
    return std::string_view(bytes_).substr(at + sizeof size, size);
  }
  // The bytes of entry i: its name and its extras.
  size_t Span(size_t i) const {
    const Entry& entry = entries_[i];
    if (!entry.extras()) return entry.name_size();
    const size_t path_at = entry.at() + entry.name_size();
    const size_t short_at = path_at + sizeof(uint32_t) + Extra(path_at).size();
    return short_at + sizeof(uint32_t) + Extra(short_at).size() - entry.at();
  }

  std::string bytes_;
  std::vector<Entry> entries_;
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
  virtual HostError List(const std::string& directory, HostListing& entries) = 0;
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
