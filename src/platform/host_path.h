// Host paths built from PC names: each component looked up case-insensitively
// in its directory, and directory listings given back as PC names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace dialsift {

struct PcName;

// directory + "/" + name; "" stands for the current directory, so
// JoinHostPath("", "a") is "a" and JoinHostPath("", "") is ".".
std::string JoinHostPath(std::string_view directory, std::string_view name);

// The host name of the entry that name resolves to in directory: the entry of
// exactly that name, else the first in byte order that matches ignoring the
// case of a-z. Returns success (entry empty when there is none) or the host's
// error.
HostError FindEntry(Host& host, const std::string& directory, std::string_view name,
                    std::string& entry);

// The host path of the directory part of name ("" for the current directory),
// ".." taken lexically and never above the root. Returns success, kNotFound
// when a component is missing, or the host's error; on a failure directory is
// the path as far as it was found, in its host spelling, then the rest of the
// directory part as given (for the messages).
HostError ResolveDirectory(Host& host, const PcName& name, std::string& directory);

// The files found by a wildcard lookup, in the order listed: for each, the
// host entry it stands for (listed as its name upper-cased, UpperCaseName),
// the host path that opens it where the directory joined with the entry may
// not, and its size when the listing gave one. The names are kept in one
// block of bytes, a few words beside each.
class ListedFiles {
 public:
  void Reserve(size_t files, size_t bytes) {
    entries_.reserve(files);
    bytes_.reserve(bytes);
  }
  void Add(std::string_view entry, std::string_view path, std::optional<uint64_t> size) {
    entries_.push_back({bytes_.size(), size.value_or(kNoSize), static_cast<uint32_t>(entry.size()),
                        static_cast<uint32_t>(path.size())});
    bytes_.append(entry);
    bytes_.append(path);
  }
  void clear() {
    entries_.clear();
    bytes_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string_view entry(size_t i) const {
    return std::string_view(bytes_).substr(entries_[i].at, entries_[i].entry_size);
  }
  // Empty: the directory joined with the entry.
  std::string_view path(size_t i) const {
    const File& file = entries_[i];
    return std::string_view(bytes_).substr(file.at + file.entry_size, file.path_size);
  }
  std::optional<uint64_t> file_size(size_t i) const {
    if (entries_[i].size == kNoSize) return std::nullopt;
    return entries_[i].size;
  }

 private:
  static constexpr uint64_t kNoSize = ~uint64_t{0};  // no file is that large
  struct File {
    size_t at;  // where the entry starts in bytes_; its path follows it
    uint64_t size;
    uint32_t entry_size;
    uint32_t path_size;
  };
  std::string bytes_;
  std::vector<File> entries_;
};

// The host path that opens the index-th listed file of directory.
std::string ListedHostPath(std::string_view directory, const ListedFiles& files, size_t index);

// The ordinary files of directory that the host does not hide and whose names
// match pattern, in byte order of their upper-cased names (a.lst, B.LST, c.lst,
// _z.lst give A.LST, B.LST, C.LST, _Z.LST). Every such file is listed: host
// names that upper-case alike (a.lst and A.LST) each, in byte order of the host
// names, and names the PC could not hold (c++.lst, list[2].lst). One listing of
// the directory, and a Stat only of the matching names whose kind the listing
// does not give (links among them). Returns success or the host's error, with
// failed the host path of the call that failed (the directory, or a link).
HostError ListMatchingFiles(Host& host, const std::string& directory, std::string_view pattern,
                            ListedFiles& files, std::string& failed);

}  // namespace dialsift
