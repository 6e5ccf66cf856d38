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
// not, and its size when the listing gave one. They are the directory's
// listing itself, with what is not listed taken out, and the order of its
// entries.
class ListedFiles {
 public:
  void clear() {
    listing_.clear();
    order_.clear();
  }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  std::string_view entry(size_t i) const { return listing_.name(order_[i]); }
  // Empty: the directory joined with the entry.
  std::string_view path(size_t i) const { return listing_.path(order_[i]); }
  std::optional<uint64_t> file_size(size_t i) const { return listing_.file_size(order_[i]); }

 private:
  friend HostError ListMatchingFiles(Host& host, const std::string& directory,
                                     std::string_view pattern, ListedFiles& files,
                                     std::string& failed);
  HostListing listing_;
  std::vector<uint32_t> order_;  // places in listing_, in the order listed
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
