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
  HostListing& entries = files.listing_;
  if (HostError error = host.List(JoinHostPath(directory, ""), entries)) {
    entries.clear();
    failed = JoinHostPath(directory, "");
    return error;
  }
  // Entries the host hides and names the pattern does not match are taken
  // out first. A name the PC could not hold ("Denver, CO.lst") is listed like
  // any other: the file is opened by its host entry, never by the name given
  // back.
  entries.KeepOnly([&](size_t i) {
    return !entries.hidden(i) &&
           (WildcardMatch(pattern, entries.name(i)) ||
            (!entries.short_name(i).empty() && WildcardMatch(pattern, entries.short_name(i))));
  });
  // Byte order of the upper-cased names, the order listed; spellings of one
  // upper-cased name (a.lst beside A.LST) are each listed, in byte order of
  // their host names.
  std::vector<uint32_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
    const std::string_view a = entries.name(x);
    const std::string_view b = entries.name(y);
    const size_t common = std::min(a.size(), b.size());
    for (size_t k = 0; k < common; ++k) {
      if (a[k] == b[k]) continue;
      const auto ua = static_cast<unsigned char>(UpperCaseByte(a[k]));
      const auto ub = static_cast<unsigned char>(UpperCaseByte(b[k]));
      if (ua != ub) return ua < ub;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
  // Only ordinary files are listed; a Stat settles what the listing did not
  // say (a link, or a host that gives names only).
  size_t kept = 0;
  for (const uint32_t i : order) {
    if (!entries.kind(i)) {
      HostStat stat;
      const std::string_view path = entries.path(i);
      HostError error = host.Stat(
          path.empty() ? JoinHostPath(directory, entries.name(i)) : std::string(path), stat);
      // A dangling link or a link loop is no ordinary file; any other
      // failure must not silently leave a file out.
      if (error && !IsNoFileThere(error)) {
        failed = JoinHostPath(directory, entries.name(i));
        order.resize(kept);
        files.order_ = std::move(order);
        return error;
      }
      if (error) continue;
      entries.Settle(i, stat.kind, stat.size);
    }
    if (entries.kind(i) == HostKind::kFile) order[kept++] = i;
  }
  order.resize(kept);
  files.order_ = std::move(order);
  return {};
}

}  // namespace dialsift
