#include "platform/host_path.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc_name.h"
#include "platform/text_rules.h"
#include "platform/wildcard_match.h"

namespace dialsift {
namespace {

// Stat failures that mean no ordinary file is there under that name: nothing
// at all, a dangling or looping link, an entry that cannot be looked at.
bool IsNoFileThere(HostError error) {
  switch (error.kind) {
    case HostErrorKind::kNotFound:
    case HostErrorKind::kNotDirectory:
    case HostErrorKind::kLinkLoop:
    case HostErrorKind::kAccessDenied:
      return true;
    default:
      return false;
  }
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

std::string ListedHostPath(std::string_view directory, const ListedFiles& files, size_t index) {
  const std::string_view path = files.path(index);
  return path.empty() ? JoinHostPath(directory, files.entry(index)) : std::string(path);
}

HostError FindEntry(Host& host, const std::string& directory, std::string_view name,
                    std::string& entry) {
  entry.clear();
  // The exact-case entry wins; probing it first spares listing the directory.
  HostStat stat;
  HostError error = host.Stat(JoinHostPath(directory, name), stat);
  if (!error) {
    entry = name;
    return {};
  }
  if (!IsNoFileThere(error)) return error;  // a real failure is not "another spelling"
  HostListing names;
  error = host.List(JoinHostPath(directory, ""), names);
  if (error) return error;
  std::optional<std::string_view> first;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view candidate = names.name(i);
    if (candidate == name) {  // e.g. a dangling link
      entry = candidate;
      return {};
    }
    if (SameNameIgnoringCase(candidate, name) && (!first || candidate < *first)) {
      first = candidate;
    }
  }
  if (first) entry = *first;
  return {};
}

HostError ResolveDirectory(Host& host, const PcName& name, std::string& directory) {
  std::string base = host.Base(name.drive, name.from_root);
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
    HostError error = FindEntry(host, current(), part, entry);
    if (!error && entry.empty()) error = {HostErrorKind::kNotFound};
    if (error) {
      // What the messages show: the part found in its host spelling, the
      // rest as given.
      directory = current();
      for (size_t i = static_cast<size_t>(&part - name.directories.data());
           i < name.directories.size(); ++i) {
        directory = JoinHostPath(directory, name.directories[i]);
      }
      return error;
    }
    resolved.push_back(entry);
  }
  directory = current();
  return {};
}

HostError ListMatchingFiles(Host& host, const std::string& directory, std::string_view pattern,
                            ListedFiles& files, std::string& failed) {
  files.clear();
  HostListing entries;
  if (HostError error = host.List(JoinHostPath(directory, ""), entries)) {
    failed = JoinHostPath(directory, "");
    return error;
  }
  // Entries the host hides and names the pattern does not match are left
  // out. A name the PC could not hold ("Denver, CO.lst") is listed like any
  // other: the file is opened by its host entry, never by the name given
  // back. Each name kept is upper-cased once, into one block of bytes, not at
  // every compare.
  struct Key {
    size_t at;       // the upper-cased name in upper
    uint32_t size;   // its length
    uint32_t entry;  // its place in entries
  };
  std::vector<Key> order;
  std::string upper;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string_view name = entries.name(i);
    if (entries.hidden(i)) continue;
    if (!WildcardMatch(pattern, name) &&
        (entries.short_name(i).empty() || !WildcardMatch(pattern, entries.short_name(i)))) {
      continue;
    }
    order.push_back({upper.size(), static_cast<uint32_t>(name.size()), static_cast<uint32_t>(i)});
    upper.append(name);
  }
  for (char& c : upper) c = UpperCaseByte(c);
  // Byte order of the upper-cased names, the order listed; spellings of one
  // upper-cased name (a.lst beside A.LST) are each listed, in byte order of
  // their host names.
  const std::string_view keys(upper);
  std::sort(order.begin(), order.end(), [&](const Key& x, const Key& y) {
    if (const int c = keys.substr(x.at, x.size).compare(keys.substr(y.at, y.size)); c != 0) {
      return c < 0;
    }
    return entries.name(x.entry) < entries.name(y.entry);
  });
  size_t bytes = 0;
  for (const Key& key : order) bytes += key.size + entries.path(key.entry).size();
  files.Reserve(order.size(), bytes);
  for (const Key& key : order) {
    const size_t i = key.entry;
    std::optional<HostKind> kind = entries.kind(i);
    std::optional<uint64_t> size = entries.file_size(i);
    if (!kind) {
      // The listing did not say (a link, or a host that gives names only).
      HostStat stat;
      const std::string_view path = entries.path(i);
      HostError error = host.Stat(
          path.empty() ? JoinHostPath(directory, entries.name(i)) : std::string(path), stat);
      // A dangling link or a link loop is no ordinary file; any other
      // failure must not silently leave a file out.
      if (error && !IsNoFileThere(error)) {
        failed = JoinHostPath(directory, entries.name(i));
        return error;
      }
      if (error) continue;
      kind = stat.kind;
      size = stat.size;
    }
    if (kind == HostKind::kFile) files.Add(entries.name(i), entries.path(i), size);
  }
  return {};
}

}  // namespace dialsift
