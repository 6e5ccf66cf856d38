#include "platform/host_path.h"

#include <algorithm>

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

std::string ListedHostPath(std::string_view directory, const ListedFile& file) {
  return file.path.empty() ? JoinHostPath(directory, file.entry) : file.path;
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
  std::vector<HostEntry> names;
  error = host.List(JoinHostPath(directory, ""), names);
  if (error) return error;
  const std::string* first = nullptr;
  for (const HostEntry& candidate : names) {
    if (candidate.name == name) {  // e.g. a dangling link
      entry = candidate.name;
      return {};
    }
    if (SameNameIgnoringCase(candidate.name, name) &&
        (first == nullptr || candidate.name < *first)) {
      first = &candidate.name;
    }
  }
  if (first != nullptr) entry = *first;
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
                            std::vector<ListedFile>& files, std::string& failed) {
  files.clear();
  std::vector<HostEntry> entries;
  if (HostError error = host.List(JoinHostPath(directory, ""), entries)) {
    failed = JoinHostPath(directory, "");
    return error;
  }
  // Entries the host hides and names the pattern does not match go first. A
  // name the PC could not hold ("Denver, CO.lst") is listed like any other:
  // the file is opened by its host entry, never by the name given back.
  std::erase_if(entries, [&](const HostEntry& entry) {
    return entry.hidden ||
           (!WildcardMatch(pattern, entry.name) &&
            (entry.short_name.empty() || !WildcardMatch(pattern, entry.short_name)));
  });
  // Byte order of the upper-cased names, the order listed; spellings of one
  // upper-cased name (a.lst beside A.LST) are each listed, in byte order of
  // their host names. Each name is upper-cased once, not at every compare.
  std::vector<std::pair<std::string, size_t>> order;  // upper-cased name, entry
  order.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string upper = entries[i].name;
    UpperCase(upper);
    order.emplace_back(std::move(upper), i);
  }
  std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
    if (const int c = x.first.compare(y.first); c != 0) return c < 0;
    return entries[x.second].name < entries[y.second].name;
  });
  files.reserve(entries.size());
  for (const auto& [upper, i] : order) {
    HostEntry& entry = entries[i];
    if (!entry.kind) {
      // The listing did not say (a link, or a host that gives names only).
      HostStat stat;
      HostError error =
          host.Stat(entry.path.empty() ? JoinHostPath(directory, entry.name) : entry.path, stat);
      // A dangling link or a link loop is no ordinary file; any other
      // failure must not silently leave a file out.
      if (error && !IsNoFileThere(error)) {
        failed = JoinHostPath(directory, entry.name);
        return error;
      }
      if (error) continue;
      entry.kind = stat.kind;
      entry.size = stat.size;
    }
    if (entry.kind == HostKind::kFile) {
      files.push_back({std::move(entry.name), std::move(entry.path), entry.size});
    }
  }
  return {};
}

}  // namespace dialsift
