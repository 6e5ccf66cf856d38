// Host paths built from PC names: each component looked up case-insensitively
// in its directory, and directory listings given back as PC names.
#pragma once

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

// A file found by a wildcard lookup: the host entry it stands for (listed as
// its name upper-cased, UpperCaseName) and its size when the listing gave
// one.
struct ListedFile {
  std::string entry;
  std::string path;  // the host path that opens it; empty: the directory joined with entry
  std::optional<uint64_t> size;  // when the listing gave it
};

// The host path that opens a listed file of directory.
std::string ListedHostPath(std::string_view directory, const ListedFile& file);

// The ordinary files of directory that the host does not hide and whose names
// match pattern, in byte order of their upper-cased names (a.lst, B.LST, c.lst,
// _z.lst give A.LST, B.LST, C.LST, _Z.LST). Every such file is listed: host
// names that upper-case alike (a.lst and A.LST) each, in byte order of the host
// names, and names the PC could not hold (c++.lst, list[2].lst). One listing of
// the directory, and a Stat only of the matching names whose kind the listing
// does not give (links among them). Returns success or the host's error, with
// failed the host path of the call that failed (the directory, or a link).
HostError ListMatchingFiles(Host& host, const std::string& directory, std::string_view pattern,
                            std::vector<ListedFile>& files, std::string& failed);

}  // namespace dialsift
