#include "platform/host_path.h"

#include <algorithm>
#include <cerrno>

#include "platform/host.h"
#include "platform/pc_name.h"
#include "platform/text_rules.h"
#include "platform/wildcard_match.h"

namespace dialsift {
namespace {

// Stat failures that mean no ordinary file is there under that name: nothing
// at all, a dangling or looping link, an entry that cannot be looked at.
bool IsNoFileThere(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES || error == EPERM;
}

}  // namespace

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  if (name.empty()) return directory.empty() ? "." : std::string(directory);
  if (directory.empty()) return std::string(name);
  std::string path(directory);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

int FindEntry(Host& host, const std::string& directory, std::string_view name, std::string& entry) {
  entry.clear();
  // The exact-case entry wins; probing it first spares listing the directory.
  HostStat stat;
  int error = host.Stat(JoinHostPath(directory, name), stat);
  if (error == 0) {
    entry = name;
    return 0;
  }
  if (!IsNoFileThere(error)) return error;  // a real failure is not "another spelling"
  std::vector<HostEntry> entries;
  error = host.List(JoinHostPath(directory, ""), entries);
  if (error != 0) return error;
  const std::string* first = nullptr;
  for (const HostEntry& listed : entries) {
    const std::string& candidate = listed.name;
    if (candidate == name) {  // e.g. a dangling link
      entry = candidate;
      return 0;
    }
    if (SameNameIgnoringCase(candidate, name) && (first == nullptr || candidate < *first)) {
      first = &candidate;
    }
  }
  if (first != nullptr) entry = *first;
  return 0;
}

int ResolveDirectory(Host& host, const PcName& name, std::string& directory) {
  std::string base = name.from_root ? host.Root() : std::string();
  std::vector<std::string> resolved;
  auto current = [&] {
    std::string path = base;
    for (const std::string& part : resolved) path = JoinHostPath(path, part);
    return path;
  };
  for (const std::string& part : name.directories) {
    if (part == "..") {
      if (!resolved.empty() && resolved.back() != "..") {
        resolved.pop_back();
      } else if (!name.from_root) {
        resolved.push_back(part);  // above the current directory
      }
      continue;
    }
    std::string entry;
    if (int error = FindEntry(host, current(), part, entry)) return error;
    if (entry.empty()) return ENOENT;
    resolved.push_back(entry);
  }
  directory = current();
  return 0;
}

int ListMatchingFiles(Host& host, const std::string& directory, std::string_view pattern,
                      std::vector<ListedFile>& files) {
  files.clear();
  std::vector<HostEntry> entries;
  if (int error = host.List(JoinHostPath(directory, ""), entries)) return error;
  // Hidden names, names a PC could not give back and names the pattern does
  // not match go first; every spelling of a name shares these properties.
  std::erase_if(entries, [&](const HostEntry& entry) {
    const std::string& name = entry.name;
    return name.front() == '.' || !IsPcComponent(name) || !WildcardMatch(pattern, name);
  });
  // Byte order of the upper-cased names, the order listed; spellings of one
  // upper-cased name in byte order, so that the first of them, the entry that
  // opening that name finds (an all-upper-case spelling when present), stays.
  std::sort(entries.begin(), entries.end(), [](const HostEntry& x, const HostEntry& y) {
    const std::string& a = x.name;
    const std::string& b = y.name;
    const auto upper_less = [](char p, char q) {
      return static_cast<unsigned char>(UpperCaseByte(p)) <
             static_cast<unsigned char>(UpperCaseByte(q));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upper_less)) {
      return true;
    }
    return SameNameIgnoringCase(a, b) && a < b;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const HostEntry& a, const HostEntry& b) {
                              return SameNameIgnoringCase(a.name, b.name);
                            }),
                entries.end());
  files.reserve(entries.size());
  for (HostEntry& entry : entries) {
    if (!entry.kind) {
      // The listing did not say (a link, or a host that gives names only).
      HostStat stat;
      int error = host.Stat(JoinHostPath(directory, entry.name), stat);
      // A dangling link or a link loop is no ordinary file; any other
      // failure must not silently leave a file out.
      if (error != 0 && !IsNoFileThere(error)) return error;
      if (error != 0) continue;
      entry.kind = stat.kind;
      entry.size = stat.size;
    }
    if (entry.kind == HostKind::kFile) {
      files.push_back({UpperCaseName(entry.name), std::move(entry.name), entry.size});
    }
  }
  return 0;
}

}  // namespace dialsift
